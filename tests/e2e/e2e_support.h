#pragma once

#include <QFile>
#include <QString>

// The program's web addresses point at a closed loopback port, so the banner and the update
// check never leave this machine.
inline void WriteLoopbackSiteLinks(const QString& optionsPath)
{
    QFile f(optionsPath);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write("[SiteLinks]\r\nCompanyWebsite=http://127.0.0.1:9/\r\nClientRootUrl=http://127.0.0.1:9\r\n"
            "ClientServiceHost=http://127.0.0.1:9\r\nFilesRootUrl=http://127.0.0.1:9\r\n");
}
