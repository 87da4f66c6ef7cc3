// sealbrook-integration: registers Sealbrook with the file managers of the
// user who runs it, or removes that registration again.
//
//   sealbrook-integration install     Nautilus scripts, Thunar actions, the
//                                     key store's key (and copies of the
//                                     shared data files when needed)
//   sealbrook-integration uninstall   removes exactly what install wrote
#include <QCoreApplication>
#include <QTextStream>

#include "integration/registration/Layout.h"
#include "integration/registration/Registration.h"
#include "platform/Language.h"

namespace {

constexpr int EXIT_USAGE = 2;

int Usage(QTextStream& out) {
    out << "usage: sealbrook-integration install|uninstall\n"
           "  install     registers Sealbrook with the file managers of this user\n"
           "  uninstall   removes that registration\n"
           "  -h, --help  show this text\n";
    out.flush();
    return EXIT_USAGE;
}

int Report(const integration::Outcome& outcome, QTextStream& out, QTextStream& err) {
    for (const QString& note : outcome.notes) out << "  " << note << '\n';
    out.flush();
    if (!outcome.ok) {
        err << "sealbrook-integration: " << outcome.error << '\n';
        err.flush();
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) return Usage(err);

    integration::Registration registration(integration::UserFolders::FromEnvironment());
    if (args.first() == QLatin1String("install")) {
        QString error;
        const auto installation = integration::Installation::Locate(&error);
        if (!installation) {
            err << "sealbrook-integration: " << error << '\n';
            return 1;
        }
        const bool korean = platform::IsKorean(platform::UserLanguageId());
        const integration::Outcome outcome = registration.Register(*installation, korean);
        if (outcome.ok) out << "Sealbrook is registered for this user:\n";
        return Report(outcome, out, err);
    }
    if (args.first() == QLatin1String("uninstall")) {
        const integration::Outcome outcome = registration.Unregister();
        if (outcome.ok) out << "The Sealbrook registration is removed.\n";
        return Report(outcome, out, err);
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        Usage(out);
        return 0;
    }
    return Usage(err);
}
