// A second process for the settings-store tests.
//   RegistryWriter write        writes a known set of values and exits
//   RegistryWriter read KEY     prints "name=value" for every value of KEY
//   RegistryWriter hammer N     rewrites N values again and again, one flush per round, and
//                               prints the number of each round it finished, until killed
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"write") {
        TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
        ini.WriteString(QStringLiteral("Preferences\\General"), QStringLiteral("ShowTips"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("PLIndexes"), QStringLiteral("/home/u/My Lists/a\\b.tav"), QStringLiteral("7"));
        ini.WriteInteger(QStringLiteral("Preferences\\General"), QStringLiteral("Count"), -3);
        TRegistry reg;
        reg.OpenKey(QStringLiteral("Software\\Orsvik\\Tavelin\\Raw"), true);
        reg.WriteInteger(QStringLiteral("Dword"), 4000000);
        return 0;
    }
    if (mode == u"read") {
        TRegistry reg;
        if (!reg.OpenKey(args.value(2), false))
            return 2;
        QStringList names;
        reg.GetValueNames(names);
        for (const QString& name : names) {
            const QString value = reg.GetDataType(name) == rdInteger ? QString::number(reg.ReadInteger(name))
                                                                     : reg.ReadString(name);
            std::printf("%s=%s\n", qPrintable(name), qPrintable(value));
        }
        return 0;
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
