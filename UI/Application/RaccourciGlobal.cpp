/*
 * Keeps one process-wide state around the shortcut provider. installer takes the provider given by
 * utiliser or picks the desktop's own, then asks it to install. The answer comes back through
 * signals: a success sets what installe reports, a refusal is logged and allows another attempt.
 */
#include "RaccourciGlobal.h"

#include "Plateforme/Bureau/DemarrageAutomatique.h"
#include "UI/Application/IntentionsMac.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaObject>

namespace RaccourciGlobal {

namespace {
Q_LOGGING_CATEGORY(journal, "fr.quorel.assistant.raccourci")

struct Etat {
    std::unique_ptr<Plateforme::RaccourciDuBureau> moyen;
    bool branche = false;  // les signaux du moyen, branchés une seule fois
    bool demande = false;
    bool reference = false;
};
Etat& etat() {
    static Etat e;
    return e;
}
}  // namespace

void utiliser(std::unique_ptr<Plateforme::RaccourciDuBureau> moyen) {
    etat().moyen = std::move(moyen);
    // The earlier connections belonged to the replaced provider, so the next installation must
    // connect this one.
    etat().branche = false;
}

QString ligneDeRefus(int code) {
    return QStringLiteral(
               "[Quorel] raccourci global Ctrl+Alt+Espace indisponible (code %1) — il est probablement "
               "déjà pris par une autre application.")
        .arg(code);
}

bool installe() {
    return etat().reference;
}

void installer() {
    auto& e = etat();
    if (e.reference || e.demande)
        return;
    if (!e.moyen)
        e.moyen = Plateforme::RaccourciDuBureau::pourCeBureau();
    // Raised before the provider is called: a refusal emitted during the call lowers it again, and
    // setting it later would block a retry.
    e.demande = true;
    auto* moyen = e.moyen.get();
    // A retry after a refusal reuses the provider; connecting again would make one press ask for
    // two conversations.
    if (!e.branche) {
        e.branche = true;
        QObject::connect(moyen, &Plateforme::RaccourciDuBureau::pris, moyen, [] { etat().reference = true; });
        QObject::connect(moyen, &Plateforme::RaccourciDuBureau::refuse, moyen, [](int code) {
            etat().demande = false;
            qCWarning(journal).noquote() << ligneDeRefus(code);
        });
        // Le travail du raccourci passe toujours par la boucle principale.
        QObject::connect(
            moyen, &Plateforme::RaccourciDuBureau::presse, QCoreApplication::instance(),
            [] {
                IntentionsMac::partagees().montrerLaPrincipale();
                IntentionsMac::partagees().demanderNouvelleConversation();
            },
            Qt::QueuedConnection);
    }
    moyen->installer();
}

void oublier() {
    etat() = {};
}

}  // namespace RaccourciGlobal

namespace DemarrageAuLogin {
std::optional<QString> poser(bool actif) {
    return Plateforme::DemarrageAutomatique::courant().poser(actif);
}
}  // namespace DemarrageAuLogin
