/*
 * Holds the logic of a note's header: access banners, title, icon, folder, attached meeting and
 * speaker names. It reads the shown note from the page, the write right from the lease and the
 * title reservations from the transport, and it sends changes through the API. Most requests
 * remember the note's id before waiting and compare it afterwards, so that an answer does not land
 * on a note opened meanwhile. Rendered notes go through adopterEtRecharger, and jalonChange
 * announces that what titreADeclarer returns may have changed.
 */
#include "Core/PageNote/EnteteNoteModele.h"

#include "Core/PageNote/ProprietesDeNote.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Editeur/RangementDeNote.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Notifications.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Plateforme/Horloge.h"

#include <cmath>

namespace {

qint64 maintenantMs() {
    return Plateforme::Horloge::courante().maintenant().toMSecsSinceEpoch();
}

// Une fin de ligne : U+000A à U+000D, U+0085, U+2028, U+2029.
bool estFinDeLigne(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A cancelled request is not a failure for the user, so it shows no message.
void direLEchecDeLEntete(const Issue<void>& echec) {
    if (!echec.annulee())
        Toasts::partage().poser({.texte = echec.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
}

}  // namespace

EnteteNoteModele::EnteteNoteModele(PageNoteModele* page, BailNote* bail, TransportCollabServi* transport, API* api,
                                   QObject* parent)
    : QObject(parent), page_(page), bail_(bail), transport_(transport), api_(api) {
    proprietes_ = new ProprietesDeNoteModele(api, this);
    // The property block hands back the rendered note here, and it then follows the same path as
    // the other rendered notes.
    proprietes_->poser = [this](const NoteDetail& note) { proprietesRendues(note); };
    connect(proprietes_, &ProprietesDeNoteModele::menuOuvertChange, this,
            [this](bool ouvert) { menuPropriete = ouvert; });
    // Le titre retenu de la note enregistrée va à l'enregistreur avant le rechargement.
    if (page_)
        connect(page_, &PageNoteModele::titreRetenu, this, [this](const QString& titre) {
            // The title is passed on only if the note being recorded is the one on the page.
            if (page_ && ceNoteEnregistree && titreEnregistre && ceNoteEnregistree(page_->detail().id))
                titreEnregistre(titre);
        });
}

API* EnteteNoteModele::api() const {
    return api_;
}

ProprietesDeNoteModele* EnteteNoteModele::proprietes() {
    // Le bloc suit la note que montre la page.
    if (page_) {
        // The block is set again at each read, so a change of note or of write right is taken into
        // account without a separate signal.
        const NoteDetail& n = page_->detail();
        proprietes_->definir(n.id, n.proprietes, peutEcrireProprietes());
    }
    return proprietes_;
}

PageNoteModele* EnteteNoteModele::page() const {
    return page_;
}

BailNote* EnteteNoteModele::bail() const {
    return bail_;
}

TransportCollabServi* EnteteNoteModele::transport() const {
    return transport_;
}

bool EnteteNoteModele::collaboratif() const {
    return bail_ && bail_->collaboratif();
}

bool EnteteNoteModele::peutEcrire() const {
    return bail_ && bail_->peutEcrire();
}

void EnteteNoteModele::toucher(const QString& id) {
    NotesEnFenetre::partage().touchees.insert(id);
}

// ---- Le haut de la page ----

bool EnteteNoteModele::avecBandeauDAcces() const {
    return bail_ && bail_->acces() && bail_->acces()->bandeau;
}

bool EnteteNoteModele::avecBandeauDeProjet() const {
    return bail_ && bail_->projet().has_value();
}

bool EnteteNoteModele::avecBandeauVerrou() const {
    return bail_ && bail_->etat().cas == BailNote::Etat::Cas::ailleurs;
}

bool EnteteNoteModele::verrouOuvreLaFenetre() const {
    // The lock leads to a window only from the main page and outside collaboration; a note already
    // shown in its own window has nowhere else to go.
    if (!page_ || page_->enFenetre() || collaboratif() || !page_->ouverteEnFenetre)
        return false;
    return page_->ouverteEnFenetre(page_->detail().id);
}

bool EnteteNoteModele::avecCarteReunion() const {
    return page_ && page_->detail().evenement.has_value();
}

bool EnteteNoteModele::carteRepliee() const {
    // Only the exact value "ouverte" unfolds the card: a missing or unknown setting leaves it
    // folded.
    return Defauts::standard().texte(reglageCarte).value_or(QStringLiteral("repliee")) != QStringLiteral("ouverte");
}

void EnteteNoteModele::basculerCarte() {
    Defauts::standard().ecrire(reglageCarte, carteRepliee() ? QStringLiteral("ouverte") : QStringLiteral("repliee"));
    emit carteChange();
}

bool EnteteNoteModele::peutEcrireProprietes() const {
    if (!peutEcrire())
        return false;
    // peutEcrire has just established that bail_ is set. An unknown access counts as the user's
    // own note; a member who is not the owner needs the explicit right on properties.
    const auto& acces = bail_->acces();
    return !acces || acces->role == QStringLiteral("proprietaire") || acces->droits.proprietes;
}

QCoro::Task<> EnteteNoteModele::adopterEtRecharger(QString id, NoteDetail note) {
    // When the page refuses the note, for instance because it now shows another one, there is no
    // reload either.
    if (!page_ || !page_->adopterPour(id, std::move(note)))
        co_return;
    if (page_->recharger)
        co_await page_->recharger();
}

void EnteteNoteModele::proprietesRendues(NoteDetail note) {
    // The id is copied first, because the note is moved away below.
    const QString id = note.id;
    toucher(id);
    lancerEnFond(adopterEtRecharger(id, std::move(note)));
}

void EnteteNoteModele::reunionRattachee(const QString& id, NoteDetail note) {
    toucher(id);
    lancerEnFond(adopterEtRecharger(id, std::move(note)));
}

// ---- L'en-tête ----

std::optional<QString> EnteteNoteModele::icone() const {
    if (!page_ || !page_->detail().layout)
        return std::nullopt;
    return page_->detail().layout->icone;
}

std::optional<QString> EnteteNoteModele::titreReservePar() const {
    if (!collaboratif() || !transport_)
        return std::nullopt;
    // A reservation is looked up under the title's key only; those held on other parts of the note
    // do not block the title.
    const auto it = transport_->reservations().constFind(cleTitre);
    if (it == transport_->reservations().cend())
        return std::nullopt;
    return *it;
}

bool EnteteNoteModele::titreActif() const {
    return peutEcrire() && !titreReservePar();
}

std::optional<PersonneDeNote> EnteteNoteModele::titreTenuPar() const {
    if (!collaboratif() || !transport_)
        return std::nullopt;
    const auto it = transport_->personnes().constFind(cleTitre);
    if (it == transport_->personnes().cend())
        return std::nullopt;
    return *it;
}

QString EnteteNoteModele::aideDuTitre() const {
    const auto libelle = titreReservePar();
    if (!libelle)
        return {};
    // The name is the reservation label in both cases; a known person only changes "sur" into
    // "par".
    return (titreTenuPar() ? QStringLiteral("En cours de modification par ")
                           : QStringLiteral("En cours de modification sur ")) +
           *libelle;
}

QString EnteteNoteModele::nomDeLaPastille() const {
    const auto personne = titreTenuPar();
    // A person without a name gives way to the reservation label, and without a reservation the
    // result is empty.
    if (personne && !personne->nom.isEmpty())
        return personne->nom;
    return titreReservePar().value_or(QString());
}

QString EnteteNoteModele::titreAffichable() const {
    const QString t = page_ ? page_->titre().trimmed() : QString();
    return t.isEmpty() ? sansTitre : t;
}

QList<NoteBarre::MorceauDeMeta> EnteteNoteModele::meta(const QDateTime& maintenant) const {
    if (!page_)
        return {};
    const NoteDetail& n = page_->detail();
    std::optional<QString> debut;
    double duree = 0;
    int sessions = 0;
    if (n.layout && n.layout->reunion) {
        debut = n.layout->reunion->debut;
        duree = n.layout->reunion->duree;
        sessions = int(n.layout->reunion->sessions.value_or(QList<SessionReunion>()).size());
    }
    // The figures from compteConnu, when it is set, replace the duration and the session count of
    // the layout, which are passed to it as a starting point. The start date still comes from the
    // layout.
    if (compteConnu) {
        const NoteBarre::CompteDeReunion c = compteConnu(n.id, {duree, sessions});
        duree = c.duree;
        sessions = c.seances;
    }
    // A recording counts as in progress whether it runs here or is reported elsewhere.
    const bool enCours = (ceNoteEnregistree && ceNoteEnregistree(n.id)) || n.enregistrementAilleurs().has_value();
    return NoteBarre::metaDeNote(n.docDate, debut, duree, sessions, enCours, maintenant);
}

bool EnteteNoteModele::texteTape(const QString& texte) {
    if (!page_)
        return false;
    // Without a line end the text is taken exactly as typed, outer spaces included, and the focus
    // stays in the title.
    if (!std::any_of(texte.cbegin(), texte.cend(), estFinDeLigne)) {
        page_->definirTitre(texte);
        return false;
    }
    QStringList morceaux;
    QString courant;
    for (const QChar c : texte) {
        if (estFinDeLigne(c)) {
            // Empty pieces are dropped, so "Plan", two line ends, then "B" gives "Plan B" with a
            // single space. A text made only of line ends gives an empty title.
            if (!courant.isEmpty())
                morceaux.append(courant);
            courant.clear();
        } else {
            courant.append(c);
        }
    }
    if (!courant.isEmpty())
        morceaux.append(courant);
    page_->definirTitre(morceaux.join(u' '));
    emit rendreLeFocus();
    // True tells the caller that the text held a line end, so the title set on the page differs
    // from what was typed.
    return true;
}

void EnteteNoteModele::focusDuTitre(bool focalise) {
    // A repeated notice is ignored, otherwise the same loss of focus would save the title twice.
    if (!page_ || page_->titreFocalise() == focalise)
        return;
    // The page must know the new focus state before the signal goes out, because titreADeclarer
    // reads it.
    page_->definirTitreFocalise(focalise);
    leverLeJalon();
    if (!focalise)
        lancerEnFond(enregistrerTitre());
}

QCoro::Task<> EnteteNoteModele::enregistrerTitre() {
    if (!page_)
        co_return;
    QPointer<PageNoteModele> page = page_;
    QPointer<EnteteNoteModele> moi(this);
    // The id and the trimmed title are taken before the wait, as the user may change note or go on
    // typing meanwhile.
    const QString id = page->detail().id;
    const QString t = page->titre().trimmed();
    co_await page->enregistrerTitre();
    // The signal goes out only if the same note is shown and its known title is now the one that
    // was being saved. An empty title, or one the page did not retain, changes nothing to declare.
    if (!moi || !page || page->detail().id != id || page->detail().title != t || t.isEmpty())
        co_return;
    leverLeJalon();
}

void EnteteNoteModele::adopterLeTitre(const std::optional<QString>& nouveau) {
    if (!page_)
        return;
    // The page decides whether it takes the title, so the result is judged by comparing the known
    // title before and after.
    const QString avant = page_->detail().title;
    page_->adopterLeTitre(nouveau);
    if (page_->detail().title == avant)
        return;
    leverLeJalon();
}

// ---- Les gestes dans le titre et la déclaration ----

void EnteteNoteModele::leverLeJalon() {
    ++jalon_;
    emit jalonChange();
}

void EnteteNoteModele::noterUnGesteDansLeTitre() {
    if (!collaboratif() || !peutEcrire())
        return;
    // The time of the gesture is recorded before the signal, since gesteVivant measures from it.
    gestes.noterTitre(Plateforme::Horloge::courante().maintenant());
    leverLeJalon();
}

bool EnteteNoteModele::gesteVivant(qint64 maintenant) const {
    if (!gestes.titre.aFaitUnGeste || !gestes.titre.dernierGesteMs)
        return false;
    const qint64 ecart = maintenant - *gestes.titre.dernierGesteMs;
    // The interval includes 0 and excludes the full duration. A negative gap, when the clock has
    // been set back, does not count as a live gesture.
    return ecart >= 0 && ecart < dureeDUnGesteMs;
}

std::optional<QString> EnteteNoteModele::titreADeclarer() const {
    if (!collaboratif() || !page_)
        return std::nullopt;
    // What is declared is the title known to the page, not the text in the field. With "Plan"
    // known and "Plan B" typed, the answer is "Plan".
    const QString& connu = page_->detail().title;
    if (page_->titreFocalise() && gesteVivant(maintenantMs()))
        return connu;
    // Without a recent gesture, only a real difference counts: "Plan " is trimmed to the known
    // title and declares nothing, and neither does an empty field.
    const QString t = page_->titre().trimmed();
    if (!t.isEmpty() && t != connu)
        return connu;
    return std::nullopt;
}

void EnteteNoteModele::descendreDansLeCorps() {
    if (!peutEcrire() || !page_)
        return;
    // Rendre le focus enregistre le titre.
    focusDuTitre(false);
    // The page already records the title as unfocused, so when the view reports the real loss of
    // focus, focusDuTitre does nothing more and there is no second save.
    emit rendreLeFocus();
    page_->demanderLeCurseurAuDebut();
    emit descente();
}

// ---- Icône ----

QCoro::Task<> EnteteNoteModele::changerIcone(std::optional<QString> nouvelle) {
    if (!peutEcrire() || !page_ || !api_)
        co_return;
    // La note d'avant l'attente : un passage entre-temps ne reçoit pas cette icône.
    const QString id = page_->detail().id;
    // The previous icon is kept to be put back if the request fails, since the new one is shown
    // without waiting for the answer.
    const std::optional<QString> gardee = icone();
    toucher(id);
    poserIcone(nouvelle);
    QPointer<EnteteNoteModele> moi(this);
    QPointer<BailNote> bail = bail_;
    // Le jeton dans une variable : un ?: dans l'expression attendue se détruit deux fois (g++ 12).
    QString jeton;
    if (bail)
        jeton = bail->jeton();
    const bool fusion = collaboratif();
    auto rendue = co_await essayer(api_->changerIconeDeNote(this, id, nouvelle, jeton, fusion));
    // If another note is shown by now, the answer is dropped whole: no icon set or restored, and
    // no message.
    if (!moi || !page_ || page_->detail().id != id)
        co_return;
    if (rendue) {
        // The icon returned by the service has the last word over the one shown in advance.
        poserIcone(*rendue);
        co_return;
    }
    // The display goes back first, then the lease is told of the failure. It is tested again
    // because it may have been destroyed during the wait.
    poserIcone(gardee);
    if (bail)
        bail->perdu(rendue);
    direLEchecDeLEntete(rendue);
}

void EnteteNoteModele::poserIcone(const std::optional<QString>& valeur) {
    if (!page_)
        return;
    // The change is made on a copy and handed back through poserDetail. A note without a layout
    // starts from the empty one, so an icon can still be set.
    NoteDetail copie = page_->detail();
    MiseEnPageNote mep = copie.layout.value_or(MiseEnPageNote::vide());
    mep.icone = valeur;
    copie.layout = mep;
    const QString id = copie.id;
    page_->poserDetail(std::move(copie));
    QVariantMap infos;
    infos.insert(QStringLiteral("objet"), id);
    // A missing "icone" entry tells listeners that the icon was removed.
    if (valeur)
        infos.insert(QStringLiteral("icone"), *valeur);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.iconeNote"), infos);
}

// ---- Dossier ----

QString EnteteNoteModele::etiquetteDuDossier() const {
    return etiquetteDossier(page_ ? page_->detail().folderPath : std::nullopt);
}

QString EnteteNoteModele::libelleDuDossier() const {
    return QStringLiteral("Dossier : ") + etiquetteDuDossier() + QStringLiteral(". Ranger la note ailleurs");
}

ElementsMenu EnteteNoteModele::elementsDuDossier() {
    if (!page_)
        return {};
    QPointer<EnteteNoteModele> moi(this);
    return menuDesDossiers(page_->detail().folderId, dossiers, aucunDossier, [moi](std::optional<QString> dans) {
        if (moi)
            lancerEnFond(moi->ranger(dans));
    });
}

QCoro::Task<> EnteteNoteModele::ranger(std::optional<QString> dossier) {
    // Choosing the folder the note is already in sends nothing. Two absent folders are equal too,
    // so "no folder" on an unfiled note also stops here.
    if (!page_ || !api_ || dossier == page_->detail().folderId)
        co_return;
    const QString id = page_->detail().id;
    toucher(id);
    QPointer<EnteteNoteModele> moi(this);
    // When the move needs a confirmation, the request is kept in the model for the view to show,
    // until oublierLeRangement clears it.
    const auto attente = [moi](RangementAConfirmer r) {
        if (!moi)
            return;
        moi->rangementAConfirmer_ = std::move(r);
        emit moi->rangementChange();
    };
    const auto fin = [moi, id, dossier](RangementRendu rendu) -> QCoro::Task<> {
        if (!moi || !moi->page_ || moi->page_->detail().id != id)
            co_return;
        NoteDetail copie = moi->page_->detail();
        // A returned note supplies the folder, its path, the sharing state and the project. The
        // other fields stay as the page has them, including changes made during the wait.
        if (rendu.note) {
            copie.folderId = rendu.note->folderId;
            copie.folderPath = rendu.note->folderPath;
            copie.partagee = rendu.note->partagee;
            copie.projet = rendu.note->projet;
        } else {
            copie.folderId = dossier;
            // Without a returned note, the path is looked up among the known folders. It stays
            // empty for "no folder" or an id that is not in the list, rather than keeping the old
            // path.
            copie.folderPath.reset();
            for (const auto& c : moi->dossiers)
                if (dossier && c.id == *dossier)
                    copie.folderPath = c.path;
        }
        co_await moi->adopterEtRecharger(id, std::move(copie));
    };
    co_await RangerNote::lancer(id, dossier, api_, attente, false, fin);
}

void EnteteNoteModele::oublierLeRangement() {
    rangementAConfirmer_.reset();
    emit rangementChange();
}

// ---- Réunion et locuteurs ----

QCoro::Task<> EnteteNoteModele::detacherReunion() {
    if (!page_ || !api_)
        co_return;
    const QString id = page_->detail().id;
    toucher(id);
    QPointer<EnteteNoteModele> moi(this);
    auto note = co_await essayer(api_->detacherReunion(this, id));
    if (!moi)
        co_return;
    if (!note) {
        direLEchecDeLEntete(note);
        co_return;
    }
    // The id taken before the wait goes along, so adopterPour can refuse the note if the page has
    // moved on.
    co_await adopterEtRecharger(id, std::move(*note));
}

void EnteteNoteModele::demanderRenommage(const QString& nom) {
    locuteurARenommer = nom;
    // The input starts from the current name, so validating it unchanged sends nothing in
    // renommerLocuteur.
    nouveauNom = nom;
    emit renommageChange();
}

QCoro::Task<> EnteteNoteModele::renommerLocuteur(QString ancien, QString nouveau) {
    // The request is closed before the sending, whatever its result. The names are parameters
    // taken by value, so clearing locuteurARenommer does not empty ancien.
    locuteurARenommer.reset();
    emit renommageChange();
    const QString n = Caracteres::sansBlancs(nouveau).toString();
    // A blank name or the same name sends nothing; the comparison uses the name without its
    // surrounding blanks.
    if (n.isEmpty() || n == ancien || !page_ || !api_)
        co_return;
    const QString id = page_->detail().id;
    QPointer<EnteteNoteModele> moi(this);
    auto fait = co_await essayer(api_->renommerLocuteur(this, id, ancien, n));
    if (!moi || !page_)
        co_return;
    // A failure is reported even if the user has changed note since; only the reading below
    // depends on the note shown.
    if (!fait) {
        direLEchecDeLEntete(fait);
        co_return;
    }
    // `relire` n'adopte que pour la note encore montrée.
    if (page_->detail().id == id)
        co_await page_->relire();
}
