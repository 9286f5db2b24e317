// Every media kind of the program's filter list that can be made here, opened and played to its
// end by the MCI file device (the media player control shares its GStreamer playback), and
// measured without playing: the length probe agrees with what the player knows.

#include "platform/BuildConfig.h"
#include "platform/app/SysUtils.h"
#include "platform/media/MediaLengthProbe.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

struct Kind {
    const char* Extension;
    qint64 LengthMs; // about, once played; 0: not checked (MPEG program streams guess it)
};

// The filter list's media kinds, without the redirect files (".asx", ".wax", ".wvx", ".ram",
// refused elsewhere), the play lists (".tav", ".m3u") and the kinds nothing here can write
// (".mp1", ".rm").
const Kind kKinds[] = {
    {"mid", 1000}, {"midi", 1000}, {"rmi", 1000},  {"wav", 1000}, {"au", 1000}, {"snd", 1000},
    {"aif", 1000}, {"aiff", 1000}, {"aifc", 1000}, {"mpg", 0},    {"mpeg", 0},  {"mpe", 0},
    {"m1v", 1000}, {"mp2v", 1000}, {"mpv2", 1000}, {"mpa", 1000}, {"dat", 0},   {"mp2", 1000},
    {"mp3", 1000}, {"avi", 1000},  {"ivf", 1000},  {"asf", 1000}, {"wm", 1000}, {"wma", 1000},
    {"wmv", 1000}, {"mov", 1000},  {"qt", 1000},
};

class MediaKindTest : public ::testing::TestWithParam<Kind> {};

TEST_P(MediaKindTest, OpensAndPlaysToItsEnd) {
    TAVTEST_NEED_NULL_SINK();
    QTemporaryDir dir;
    const QString path = MakeMediaFile(dir.path(), QString::fromLatin1(GetParam().Extension));
    ASSERT_FALSE(path.isEmpty()) << "could not make the file";
    TMediaPlayer player;
    std::vector<TMPNotifyValues> notifies;
    player.OnNotify = [&](QObject*) { notifies.push_back(player.NotifyValue()); };
    player.SetFileName(path);
    try {
        player.Open();
    } catch (const EMCIDeviceError& e) {
        FAIL() << "open failed: " << e.what();
    }
    ASSERT_TRUE(WaitFor([&] { return !notifies.empty(); }, 2000));
    notifies.clear();
    player.Play();
    // About a second of media; the synthesizer's start under the sanitizers takes longer.
    ASSERT_TRUE(WaitFor([&] { return !notifies.empty(); }, 8000 * TAVELIN_TIMEOUT_SCALE))
        << "no end reported";
    EXPECT_EQ(notifies.front(), nvSuccessful);
    EXPECT_EQ(player.Mode(), mpStopped);
    EXPECT_GT(player.Length(), 0);
    if (GetParam().LengthMs > 0) {
        EXPECT_NEAR(player.Length(), GetParam().LengthMs, 250);
    }

    // The probe tells the length the player learned by playing, and the one the control knows
    // as soon as the file is loaded (some parsers only learn it while the file plays).
    MediaLengthProbe probe;
    const MediaLengthResult measured = probe.Measure(path);
    ASSERT_EQ(measured.Outcome, MediaLengthResult::moMeasured) << measured.Text.toStdString();
    EXPECT_NEAR(measured.LengthMs, player.Length(), 50);
    TMSMediaPlayer control;
    control.SetFileName(path);
    if (control.IsDurationValid()) {
        EXPECT_NEAR(measured.LengthMs, std::llround(control.Duration() * 1000), 50);
    }
}

INSTANTIATE_TEST_SUITE_P(FilterList, MediaKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.Extension); });

} // namespace
