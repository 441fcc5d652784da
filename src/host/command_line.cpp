/*
 * Decides from the raw arguments whether the program starts or only answers in the terminal. Parse
 * walks the arguments once: it stops at "--", skips words without a leading dash, returns Help or
 * Version at the first such option, lets the toolkit's own options (and the value after a value
 * option written without "=") pass, and returns Wrong for anything else. Answer turns argv into
 * strings, calls Parse and, unless the result is Run, prints the help, version or error text and
 * sets the exit code.
 */
#include "host/command_line.h"

#include "host/kiblet_config.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// The toolkit's options that take a value ("-style fusion" or "-style=fusion").
const char* const kToolkitValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "style", "stylesheet", "session", "display", "geometry", "name", "title",
    "visual", "qmljsdebugger", "graphicssystem", "fn", "font", "bg", "background", "fg", "foreground",
    "btn", "button", "ncols", "cmap", "im", "inputstyle"};
// The toolkit's options without a value.
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// A linear, case-sensitive comparison against a fixed list; ANames is any array of C strings.
bool IsOneOf(const QString& AName, const auto& ANames)
{
    for (const char* n : ANames)
        if (AName == QLatin1String(n))
            return true;
    return false;
}

void Print(FILE* AStream, const QString& AText)
{
    const QByteArray bytes = AText.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), AStream);
    std::fflush(AStream);
}

} // namespace

TCommandLine::TAction TCommandLine::Parse(const QStringList& AArgs, QString* AWrong)
{
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString& arg = AArgs.at(i);
        if (arg == QLatin1String("--"))
            break;
        // A lone "-" and plain words are not options; for example "MasterExeName=x" is skipped
        // here.
        if (arg.size() < 2 || !arg.startsWith(u'-'))
            continue;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("-?"))
            return TAction::Help;
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v"))
            return TAction::Version;
        // One or two dashes are both accepted, so "-style=fusion" and "--style=fusion" both reduce
        // to the name "style".
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype eq = name.indexOf(u'=');
        const bool hasValue = eq >= 0;
        if (hasValue)
            name.truncate(eq);
        if (IsOneOf(name, kToolkitValueOptions)) {
            // Written as "-style fusion", the next argument is its value and is skipped even if it
            // begins with a dash; a value option that is the last argument simply ends the loop.
            if (!hasValue)
                ++i;  // its value
            continue;
        }
        // A flag given with "=" falls through to Wrong, so "-sync=1" is rejected.
        if (!hasValue && IsOneOf(name, kToolkitFlags))
            continue;
        if (AWrong)
            *AWrong = arg;
        return TAction::Wrong;
    }
    return TAction::Run;
}

QString TCommandLine::Usage(const QString& AProgram, const QString& AMoreOptions)
{
    return QStringLiteral("Usage: %1 [options]\n"
                          "\n"
                          "Starts %1. Without options the program opens its window.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this text and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "%2"
                          "\n"
                          "The window system's own options (such as -platform or -style) are understood too.\n"
                          "A program whose folder you cannot write keeps its notebook and options in\n"
                          "$XDG_DATA_HOME/Kiblets/%1 (by default ~/.local/share/Kiblets/%1).\n")
        .arg(AProgram, AMoreOptions);
}

QString TCommandLine::VersionText(const QString& AProgram, const QString& AVersion)
{
    return QStringLiteral("%1 %2\n").arg(AProgram, AVersion);
}

bool TCommandLine::Answer(int argc, char** argv, int& AExitCode, const QString& AMoreOptions)
{
    QStringList args;
    // argv[0] is the program's path and is left out, as Parse expects.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString wrong;
    const TAction action = Parse(args, &wrong);
    if (action == TAction::Run)
        return false;
    // The name the user typed, as usage texts show it.
    const QString program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    switch (action) {
    case TAction::Help:
        Print(stdout, Usage(program, AMoreOptions));
        AExitCode = 0;
        break;
    case TAction::Version: {
        // The version of this Kiblet, from the configuration compiled into the program.
        TKibletConfigList configs;
        configs.LoadFromRes();
        const TKibletConfig* config = configs.Find_ByAppID(TKibletUtils::GetAppID_ByComplier());
        Print(stdout, VersionText(config ? config->AppName : program, config ? config->Version : QString()));
        AExitCode = 0;
        break;
    }
    default:
        // The unknown option and the usage text go together to stderr, whereas help and version go
        // to stdout.
        Print(stderr, QStringLiteral("%1: unknown option %2\n\n").arg(program, wrong) + Usage(program, AMoreOptions));
        AExitCode = WrongUsageExit;
        break;
    }
    return true;
}
