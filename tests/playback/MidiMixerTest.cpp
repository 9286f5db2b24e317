// The mixer component's error texts and its behaviour when no sound server can be reached.

#include "playback/cmpMidiMixer.h"

#include "tests/support/PulseServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Codes 1 to 20 get the system form and 1024 to 1026 the mixer form; 0, 21, 1023, 1027 and -5 lie
// outside both ranges and get the unknown form. Each message reads "Multimedia <kind> Error <code>
// - <text> in <api>".
TEST(MidiMixerTest, ErrorMessages) {
    struct Case {
        int Code;
        const char* Api;
        const char* Message;
    };
    for (const Case& c : {
             Case{11, "mixerOpen",
                  "Multimedia System Error 11 - Invalid parameter passed in mixerOpen"},
             Case{1, "x", "Multimedia System Error 1 - Unspecified error in x"},
             Case{12, "x",
                  "Multimedia System Error 12 - Handle being used simultaneously on another thread "
                  "(eg callback) in x"},
             Case{20, "x", "Multimedia System Error 20 - Driver does not call DriverCallback in x"},
             Case{1024, "mixerGetLineInfo",
                  "Multimedia Mixer Error 1024 - Invalid Mixer Line in mixerGetLineInfo"},
             Case{1026, "x", "Multimedia Mixer Error 1026 - Invalid Mixer Value in x"},
             Case{0, "x", "Multimedia Unknown Error 0 - Unknown error in x"},
             Case{21, "x", "Multimedia Unknown Error 21 - Unknown error in x"},
             Case{1023, "x", "Multimedia Unknown Error 1023 - Unknown error in x"},
             Case{1027, "x", "Multimedia Unknown Error 1027 - Unknown error in x"},
             Case{-5, "x", "Multimedia Unknown Error -5 - Unknown error in x"},
         }) {
        // Code() returns the code as given, unknown codes included.
        const EMMError error(c.Code, QString::fromLatin1(c.Api));
        EXPECT_EQ(error.Message().toStdString(), c.Message);
        EXPECT_EQ(error.Code(), c.Code);
    }
    // MultimediaErrorText gives the bare text, without the prefix or the API name.
    EXPECT_EQ(MultimediaErrorText(6), "No device driver present");
    EXPECT_EQ(MultimediaErrorText(1025), "Invalid Mixer Control");
}

class MidiMixerNoServerTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    // FDir is declared first, so it exists when this address is built from its path. The socket
    // path inside the new empty directory has nothing behind it, so every connection attempt
    // fails.
    tavtest::ScopedPulseServerAddress FNoServer{"unix:" + FDir.path() + "/no-server-here"};
};

TEST_F(MidiMixerNoServerTest, ActivatingFailsClearlyAndLeavesTheMixerUsable) {
    TMidiMixer mixer;
    int changes = 0;
    mixer.SetActive(false);
    mixer.SetMidiDeviceID(-2);
    mixer.SetOnControlChange([&](QObject*, TMixerControlType) { ++changes; });
    // The mixer is inactive at Loaded, so nothing is opened and nothing throws yet.
    mixer.Loaded();
    EXPECT_FALSE(mixer.Active());

    try {
        // The open fails with code 6, reported as coming from mixerOpen.
        mixer.SetActive(true);
        FAIL() << "no error";
    } catch (const EMMError& e) {
        EXPECT_EQ(e.Code(), 6);
        EXPECT_EQ(e.Message(), "Multimedia System Error 6 - No device driver present in mixerOpen");
    }
    EXPECT_FALSE(mixer.Active());
    // Every slot, not only the master ones, is unavailable and reads 0 on both channels.
    for (int slot = 0; slot < MixerControlCount; ++slot) {
        EXPECT_FALSE(mixer.IsAvailable(TMixerControlType(slot)));
        EXPECT_EQ(mixer.GetValue(TMixerControlType(slot), 0), 0);
        EXPECT_EQ(mixer.GetValue(TMixerControlType(slot), 1), 0);
    }
    // A host that writes anyway gets an error, not a crash.
    EXPECT_THROW(mixer.SetValues(mcMasterVolume, 1, 1), EMMError);
    // A write to channel 2 is refused with EMMError as well.
    EXPECT_THROW(mixer.SetValue(mcMasterVolume, 2, 1), EMMError);
    mixer.SetActive(false);
    // A failed open sends no control reports.
    EXPECT_EQ(changes, 0);
}

TEST_F(MidiMixerNoServerTest, SettersOnlyStoreUntilLoaded) {
    TMidiMixer mixer;
    // A new mixer reads as active on device -1 before Loaded, though nothing has been opened yet.
    EXPECT_TRUE(mixer.Active()); // the default, not yet opened
    EXPECT_EQ(mixer.MidiDeviceID(), -1);
    mixer.SetMidiDeviceID(-2);
    mixer.SetActive(false);
    // Before Loaded, toggling Active only records the flag; nothing opens or throws.
    mixer.SetActive(true);
    EXPECT_EQ(mixer.MidiDeviceID(), -2);
    EXPECT_TRUE(mixer.Active());
    // Loading ends by opening, which cannot succeed here.
    EXPECT_THROW(mixer.Loaded(), EMMError);
    EXPECT_FALSE(mixer.Active());
    // Changing the device of an inactive mixer only stores it.
    mixer.SetMidiDeviceID(-1);
    EXPECT_EQ(mixer.MidiDeviceID(), -1);
    EXPECT_FALSE(mixer.Active());
}

} // namespace
