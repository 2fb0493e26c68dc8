// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "spotify/CallbackHandoff.h"

using namespace Qt::StringLiterals;

namespace velloran {

// Reads every argument after the program name at index 0, in order; a flag given twice is
// harmless, and when several arguments are wrong only the last one's text stays, since each
// overwrites line.error.
CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == "--demo"_L1) {
            line.demo = true;
        } else if (argument == "--no-widevine"_L1) {
            line.noWidevine = true;
        } else if (argument == "--check-playback"_L1) {
            line.checkPlayback = true;
        } else if (argument == "--help"_L1 || argument == "-h"_L1) {
            line.help = true;
        } else if (argument == "--version"_L1 || argument == "-v"_L1) {
            line.version = true;
        } else if (argument.startsWith(u'-')) {
            line.error = u"Unknown option "_s + argument + u"."_s;
        } else {
            // StrictMode leaves a malformed link invalid instead of correcting it; isCallbackUrl
            // then decides whether it is the program's callback.
            const QUrl url(argument, QUrl::StrictMode);
            if (!isCallbackUrl(url)) {
                // Only the first 200 characters are repeated, so a very long argument keeps the
                // message short.
                line.error = u"Not a Velloran link: "_s + argument.left(200);
            } else if (line.callbackUrl) {
                line.error = u"Only one link at a time."_s;
            } else {
                line.callbackUrl = url;
            }
        }
    }
    // Checked after the loop, so --no-widevine may come before or after --demo; an earlier error
    // is kept rather than replaced by this one.
    if (line.noWidevine && !line.demo && !line.error)
        line.error = u"--no-widevine goes with --demo."_s;
    return line;
}

// One fixed literal; an option added to parse() needs its own line here to be seen in the help.
QString CommandLine::helpText()
{
    return u"Usage: velloran [options] [cobbleden://callback?...]\n"
           "\n"
           "Velloran plays your Spotify library as a record collection.\n"
           "\n"
           "Options:\n"
           "  --demo            Run against a built-in stand-in for Spotify with a generated\n"
           "                    collection, apart from your own account and files.\n"
           "  --no-widevine     With --demo: this computer reports no Widevine module, as\n"
           "                    one without it would.\n"
           "  --check-playback  Report what the playback engine supports (AAC, Media Source\n"
           "                    Extensions, Widevine) and exit.\n"
           "  -h, --help        Show this help and exit.\n"
           "  -v, --version     Show the version and exit.\n"
           "\n"
           "A cobbleden:// link is the answer of Spotify's sign-in page; the desktop passes it\n"
           "on to the running Velloran.\n"
           "\n"
           "Environment:\n"
           "  VELLORAN_CLIENT_ID      the Spotify app's client id\n"
           "  VELLORAN_ACCOUNTS_URL   the accounts service (default: Spotify's)\n"
           "  VELLORAN_API_URL        the Web API (default: Spotify's)\n"
           "  VELLORAN_SDK_URL        the Web Playback SDK script (default: Spotify's)\n"
           "  VELLORAN_WIDEVINE_PATH  a Widevine CDM library or the folder that holds it\n"
           "  VELLORAN_INSPECT        a port for examining the player page from Chromium\n"
           "                          (anyone on this computer can then control it)\n"
           "\n"
           "Velloran is free software under the GNU General Public License, version 3 or\n"
           "later.\n"_s;
}

QString CommandLine::versionText()
{
    // VELLORAN_VERSION must be defined by the build; the text ends in a newline, as helpText()
    // does.
    return u"Velloran "_s + QStringLiteral(VELLORAN_VERSION) + u'\n';
}

} // namespace velloran
