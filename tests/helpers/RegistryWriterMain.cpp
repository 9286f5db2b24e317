// A second process for the settings-store tests.
//   RegistryWriter write        writes a known set of values and exits
//   RegistryWriter read KEY     prints "name=value" for every value of KEY
//   RegistryWriter hammer N     rewrites N values again and again, one flush per round, and
//                               prints the number of each round it finished, until killed
//   RegistryWriter race NAME N  waits for a line on standard input (so that two writers start
//                               together), then writes the values "NAME 0" .. "NAME N-1" of the
//                               section "Race", each in an operation of its own
//   RegistryWriter delete KEY NAME   deletes the value NAME of KEY
//   RegistryWriter erase KEY         deletes the key KEY
#include "platform/settings/Registry.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"write") {
        TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
        ini.WriteString(QStringLiteral("Preferences\\General"), QStringLiteral("ShowTips"),
                        QStringLiteral("1"));
        ini.WriteString(QStringLiteral("PLIndexes"), QStringLiteral("/home/u/My Lists/a\\b.tav"),
                        QStringLiteral("7"));
        ini.WriteInteger(QStringLiteral("Preferences\\General"), QStringLiteral("Count"), -3);
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\Orsvik\\Tavelin\\Raw"), true);
        reg.WriteInteger(QStringLiteral("Dword"), 4000000);
        return 0;
    }
    if (mode == u"read") {
        TRegistry reg;
        if (!reg.OpenKey(args.value(2), false)) return 2;
        QStringList names;
        reg.GetValueNames(names);
        for (const QString& name : names) {
            const QString value = reg.GetDataType(name) == rdInteger
                                      ? QString::number(reg.ReadInteger(name))
                                      : reg.ReadString(name);
            std::printf("%s=%s\n", qPrintable(name), qPrintable(value));
        }
        return 0;
    }
    if (mode == u"race") {
        std::string go;
        std::getline(std::cin, go);
        const QString name = args.value(2);
        const int count = args.value(3).toInt();
        for (int i = 0; i < count; ++i) {
            TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
            ini.WriteString(QStringLiteral("Race"), QStringLiteral("%1 %2").arg(name).arg(i),
                            QStringLiteral("%1 wrote %2").arg(name).arg(i));
        }
        return 0;
    }
    if (mode == u"delete" || mode == u"erase") {
        TRegistry reg;
        if (mode == u"erase") return reg.DeleteKey(args.value(2)) ? 0 : 2;
        if (!reg.OpenKey(args.value(2), false)) return 2;
        return reg.DeleteValue(args.value(3)) ? 0 : 2;
    }
    if (mode == u"hammer") {
        const int count = args.value(2).toInt();
        const QString padding(200, u'x');
        for (int round = 1;; ++round) {
            {
                TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
                ini.WriteInteger(QStringLiteral("Hammer"), QStringLiteral("Round"), round);
                for (int i = 0; i < count; ++i)
                    ini.WriteString(QStringLiteral("Hammer"), QStringLiteral("Value %1").arg(i),
                                    QStringLiteral("%1:%2").arg(round).arg(padding));
            }
            std::printf("%d\n", round);
            std::fflush(stdout);
        }
    }
    return 1;
}
