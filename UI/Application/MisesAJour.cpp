/*
 * Tracks what the platform's update engine reports and relaunches the application by itself once
 * nobody is using it. News of a ready update or of a finished cycle is queued to the main loop,
 * then changes the driver's state and emits signals. Those signals, like the recorder's, queue an
 * attempt that takes a snapshot of the conditions; if nothing objects, it writes a mark in the
 * settings and runs the engine's install callback. The next launch consumes that mark to recognise
 * a silent relaunch. The engine has to be supplied before the driver is first used.
 */
#include "MisesAJour.h"

#include "Core/API/API.h"
#include "Core/Defauts.h"
#include "Core/JournalSession/JournalSession.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/InfosApplication.h"
#include "UI/Application/Enregistreur.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <cmath>

namespace {

// Holds the engine between utiliserMoteur() and the creation of the driver, which empties it.
// After oublier(), a new engine must be supplied, or the next driver runs on MiseAJourDouble.
std::unique_ptr<Plateforme::MiseAJourLogicielle>& moteurAPrendre() {
    static std::unique_ptr<Plateforme::MiseAJourLogicielle> m;
    return m;
}

MisesAJour*& instanceDesMisesAJour() {
    static MisesAJour* m = nullptr;
    return m;
}

// Les nouvelles du moteur passent au tour suivant de la boucle principale.
void plusTard(QObject* contexte, std::function<void()> action) {
    QMetaObject::invokeMethod(contexte, std::move(action), Qt::QueuedConnection);
}

}  // namespace

QString MisesAJour::Textes::detail(const QString& version) {
    if (version.isEmpty())
        return QStringLiteral("Une nouvelle version s'installe au redémarrage.");
    return QStringLiteral("La version ") + version + QStringLiteral(" s'installe au redémarrage.");
}

MisesAJour& MisesAJour::partagee() {
    if (!instanceDesMisesAJour()) {
        auto moteur = std::move(moteurAPrendre());
        if (!moteur)
            moteur = std::make_unique<Plateforme::MiseAJourDouble>();
        instanceDesMisesAJour() = new MisesAJour(std::move(moteur));
    }
    return *instanceDesMisesAJour();
}

void MisesAJour::utiliserMoteur(std::unique_ptr<Plateforme::MiseAJourLogicielle> moteur) {
    moteurAPrendre() = std::move(moteur);
}

// References obtained from partagee() dangle after this call. The driver's connections die with it
// while RelanceAuCalme still counts itself installed, so that namespace needs its own oublier()
// before installer() can subscribe again.
void MisesAJour::oublier() {
    delete instanceDesMisesAJour();
    instanceDesMisesAJour() = nullptr;
}

MisesAJour::MisesAJour(std::unique_ptr<Plateforme::MiseAJourLogicielle> moteur) {
    moteur->definirDelegue(this);
    peutVerifier_ = moteur->peutVerifier();
    connect(moteur.get(), &Plateforme::MiseAJourLogicielle::peutVerifierChange, this, [this](bool peut) {
        if (peut == peutVerifier_)
            return;
        peutVerifier_ = peut;
        emit peutVerifierChange();
    });
    connect(moteur.get(), &Plateforme::MiseAJourLogicielle::issue, this, &MisesAJour::issue);
    // Ownership moves last, because the lines above still go through the local pointer.
    controleur_ = std::move(moteur);
}

QString MisesAJour::versionInstallee() {
    const auto& infos = Plateforme::InfosApplication::courantes();
    const QString version = infos.version().isEmpty() ? QStringLiteral("?") : infos.version();
    const QString build = infos.construction().isEmpty() ? QStringLiteral("?") : infos.construction();
    return version + QStringLiteral(" (") + build + u')';
}

// The callback is stored before any signal goes out, so a slot reacting to one can already call
// redemarrerMaintenant(). A restart requested for an earlier update is cancelled: the request does
// not carry over to the new callback. preteChange is emitted even when the version is the same as
// before.
void MisesAJour::retenirLaMiseAJourPrete(const QString& version, std::function<void()> installer) {
    installerMaintenant_ = std::move(installer);
    const bool redemarrage = redemarrageDemande_;
    redemarrageDemande_ = false;
    if (redemarrage)
        emit redemarrageDemandeChange();
    prete_ = Prete{version};
    emit preteChange();
}

// Does nothing without an install callback, or when a restart is already requested, so repeated
// clicks run the callback once.
void MisesAJour::redemarrerMaintenant() {
    if (!installerMaintenant_ || redemarrageDemande_)
        return;
    redemarrageDemande_ = true;
    emit redemarrageDemandeChange();
    // Calling a copy keeps the running function alive even if the member is replaced or cleared
    // during the call.
    auto installer = installerMaintenant_;
    installer();
}

void MisesAJour::verifierMaintenant() {
    if (controleur_)
        controleur_->verifier();
}

std::optional<QString> MisesAJour::adresseDuFlux() {
    auto flux = Defauts::standard().texte(cleDuFlux);
    if (!flux || flux->isEmpty())
        return std::nullopt;
    return flux;
}

void MisesAJour::vaInstallerEnQuittant(const QString& version, std::function<void()> installer) {
    plusTard(this, [version, installer = std::move(installer)] {
        MisesAJour::partagee().retenirLaMiseAJourPrete(version, installer);
    });
}

// Queued like the ready news, so an update announced just before the end of the cycle is first
// retained, then dropped, in the order the engine reported them. Each signal is emitted only if
// its value really changes.
void MisesAJour::finDeCycle() {
    QPointer<MisesAJour> soi(this);
    plusTard(this, [soi] {
        if (!soi)
            return;
        soi->installerMaintenant_ = nullptr;
        if (soi->redemarrageDemande_) {
            soi->redemarrageDemande_ = false;
            emit soi->redemarrageDemandeChange();
        }
        if (soi->prete_) {
            soi->prete_.reset();
            emit soi->preteChange();
        }
    });
}

void MisesAJour::vaRelancer() {
    JournalSession::noter(QStringLiteral("relance par la mise à jour"), API::baseConnue());
}

// ---- La marque de relance ----

namespace RelanceSilencieuse {

QString buildInstalle() {
    return Plateforme::InfosApplication::courantes().construction();
}

QString marque(const QString& build, const QDateTime& a) {
    return build + u'|' + QString::number(a.toSecsSinceEpoch());
}

// True when the mark was left by a different build at most 300 seconds ago. With "412|1700000000",
// build 413 launched at 1700000120 gives a gap of 120 and passes; build 412 fails because nothing
// was installed, and a launch at 1700000301 is too late. A mark dated in the future gives a
// negative gap and fails too.
bool vaut(const std::optional<QString>& valeur, const QString& build, const QDateTime& a) {
    if (!valeur)
        return false;
    // Searching from the end keeps a build that itself contains a bar in one piece.
    const qsizetype barre = valeur->lastIndexOf(u'|');
    if (barre < 0)
        return false;
    bool nombre = false;
    const double t = valeur->mid(barre + 1).toDouble(&nombre);
    if (!nombre || !std::isfinite(t))
        return false;
    const QString b = valeur->left(barre);
    if (b.isEmpty() || b == build)
        return false;
    const double ecart = double(a.toMSecsSinceEpoch()) / 1000.0 - t;
    return ecart >= 0 && ecart <= 300;
}

bool consommer(Defauts& defauts) {
    const auto valeur = defauts.texte(cle);
    // Removed before it is judged, so even an invalid or expired mark is read by one launch only.
    defauts.supprimer(cle);
    return vaut(valeur, buildInstalle(), Plateforme::Horloge::courante().maintenant());
}

}  // namespace RelanceSilencieuse

// ---- La relance au calme ----

namespace RelanceAuCalme {

// These two flags describe a silent relaunch in progress. Here they are read or reset to false,
// and reapparue() ends both together.
bool masqueeParLaRelance = false;
bool fenetreAFermer = false;

namespace {
struct Installation {
    bool faite = false;
    Bureau bureau;
    QList<QMetaObject::Connection> abonnements;
};
Installation& installation() {
    static Installation i;
    return i;
}
// A question left unset answers false, and so does not hold back the relaunch.
bool lire(const std::function<bool()>& f) {
    return f ? f() : false;
}
}  // namespace

void definirBureau(Bureau bureau) {
    installation().bureau = std::move(bureau);
}

bool installee() {
    return installation().faite;
}

// Several attempts may be waiting at once. Each reads the state afresh when it runs, and those
// after a successful one stop on redemarrageDemande.
void planifier() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { tenter(); }, Qt::QueuedConnection);
}

void reapparue() {
    masqueeParLaRelance = false;
    fenetreAFermer = false;
}

void installer() {
    auto& i = installation();
    if (i.faite)
        return;
    i.faite = true;
    auto& pilote = MisesAJour::partagee();
    auto& enregistreur = Enregistreur::partage();
    i.abonnements = {
        QObject::connect(&pilote, &MisesAJour::preteChange, &pilote, [] { planifier(); }),
        QObject::connect(&enregistreur, &Enregistreur::noteIdChange, &pilote, [] { planifier(); }),
        QObject::connect(&enregistreur, &Enregistreur::depotEnCoursChange, &pilote, [] { planifier(); }),
        QObject::connect(&enregistreur, &Enregistreur::traitementChange, &pilote, [] { planifier(); }),
    };
    // Chaque abonnement annonce sa valeur du moment : quatre tentatives d'emblée.
    for (int n = 0; n < 4; ++n)
        planifier();
}

Etat etat() {
    const auto& b = installation().bureau;
    auto& pilote = MisesAJour::partagee();
    const auto& enregistreur = Enregistreur::partage();
    Etat e;
    e.miseAJourPrete = pilote.prete().has_value();
    e.telechargementAutomatique = pilote.controleur() && pilote.controleur()->telechargementAutomatique();
    e.redemarrageDemande = pilote.redemarrageDemande();
    e.applicationActive = lire(b.applicationActive);
    // Hiding done by the silent relaunch itself does not count as the user's choice; otherwise it
    // would block the next update.
    e.masqueeParLUtilisateur = lire(b.applicationMasquee) && !masqueeParLaRelance;
    e.fenetreOuverte = lire(b.fenetreOuverte);
    e.enregistreurOccupe =
        enregistreur.noteId().has_value() || enregistreur.depotEnCours() || enregistreur.traitement().has_value();
    return e;
}

void tenter() {
    const Etat e = etat();
    if (!e.miseAJourPrete || !e.telechargementAutomatique || e.redemarrageDemande || e.applicationActive ||
        e.masqueeParLUtilisateur || e.fenetreOuverte || e.enregistreurOccupe)
        return;
    // The mark is written before the restart, since installing may end the process. It carries the
    // build still running, which the next launch compares with its own.
    Defauts::standard().ecrire(
        RelanceSilencieuse::cle,
        RelanceSilencieuse::marque(RelanceSilencieuse::buildInstalle(), Plateforme::Horloge::courante().maintenant()));
    MisesAJour::partagee().redemarrerMaintenant();
}

void fermerSiRetour(std::function<void()> fermer) {
    if (!fenetreAFermer)
        return;
    // Lowered before the call is queued, so a second appearance of the window closes nothing.
    fenetreAFermer = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fermer), Qt::QueuedConnection);
}

void oublier() {
    auto& i = installation();
    for (const auto& c : i.abonnements)
        QObject::disconnect(c);
    // This also drops the desktop questions, so definirBureau() has to be called again.
    i = {};
    masqueeParLaRelance = false;
    fenetreAFermer = false;
}

}  // namespace RelanceAuCalme
