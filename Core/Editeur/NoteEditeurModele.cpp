#include "Core/Editeur/NoteEditeurModele.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Notes.h"
#include "Core/API/Familles/Reunions.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/Notifications.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

#include <algorithm>

#include <qcoro/qcorosignal.h>

NotesEnFenetre& NotesEnFenetre::partage() {
    static NotesEnFenetre notes;
    return notes;
}

namespace {

// Le texte sans les caractères `blanc` à ses deux bouts.
template <typename Blanc>
QString rogner(const QString& s, Blanc blanc) {
    qsizetype a = 0, b = s.size();
    while (a < b && blanc(s[a]))
        ++a;
    while (b > a && blanc(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// Un nom ou un titre sans séparateurs d'espace d'Unicode ni tabulations à ses
// deux bouts ; les fins de ligne restent.
QString sansBlancsAuxBouts(const QString& s) {
    return rogner(s, [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; });
}

// Ce qu'un éditeur a en attente part, tant qu'il vit.
QCoro::Task<> viderSiVivant(QPointer<NoteEditeurModele> editeur) {
    if (editeur)
        co_await editeur->viderAvantDeCeder();
}

// Une tâche lancée sans attendre, dont l'issue ne dit rien.
QCoro::Task<> sansSuite(QCoro::Task<> tache) {
    co_await essayer(std::move(tache));
}

// Une panne des écritures de note déjà dite : plus rien n'en est montré avant
// qu'une écriture réussisse, quelle que soit la note ou la fenêtre.
bool& panneDite() {
    static bool dite = false;
    return dite;
}

// Pas de réponse, ou une réponse de panne (délai, trop de demandes, 5xx).
bool estUnePanne(const Issue<void>& issue) {
    const int s = issue.statut();
    return s == 0 || s == 408 || s == 429 || s >= 500;
}

// Une phrase par panne, pour toute écriture de note (corps, titre, mise en
// page) : la nôtre quand le service ne répond pas, sinon son refus.
void direLaPanneUneFois(const Issue<void>& issue) {
    // Une annulation ne se montre jamais.
    if (panneDite() || issue.annulee())
        return;
    const auto message = estUnePanne(issue) ? std::optional<QString>(NoteEditeurModele::messageDePanne) : issue.texte();
    if (!message)
        return;
    panneDite() = true;
    Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
}

// Les éditeurs vivants, pour la dernière écriture avant de quitter.
QList<QPointer<NoteEditeurModele>>& vivants() {
    static QList<QPointer<NoteEditeurModele>> liste;
    return liste;
}

QString maintenantIso() {
    return Plateforme::Horloge::courante().maintenant().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

}  // namespace

NoteEditeurModele::NoteEditeurModele(API* api, BailNote* bail, TransportCollab* transport,
                                     Plateforme::PressePapiers* pressePapiers, QObject* parent)
    : QObject(parent),
      api_(api),
      bail_(bail),
      transport_(transport),
      pressePapiers_(pressePapiers ? pressePapiers : &Plateforme::PressePapiers::courant()) {
    vivants().append(this);
    // Une écriture de ce programme ailleurs que dans l'éditeur (l'ajout de
    // l'assistant, une action) : l'éditeur reprend la note, sinon sa frappe
    // suivante partirait d'une version dépassée.
    CentreNotifications::defaut().observer(QStringLiteral("quorel.noteModifiee"), this, [this](const QVariantMap& i) {
        if (!noteChargee_ || i.value(QStringLiteral("objet")).toString() != (noteDuCorps_ ? *noteDuCorps_ : note_).id)
            return;
        ++annonces_;
        reprendreLaNoteServie();
    });
    if (bail_) {
        connect(bail_, &BailNote::etatChange, this, &NoteEditeurModele::suivreLeBail);
        QPointer<NoteEditeurModele> moi(this);
        bail_->avantDeCeder = [moi] { return viderSiVivant(moi); };
    }
    // Les états d'écriture de la page passent par le transport ; une main reprise
    // demande un pouls tout de suite.
    if (transport_) {
        QPointer<NoteEditeurModele> moi(this);
        transport_->surEtatEcriture = [moi](EtatNote etat, std::optional<QString> note) {
            if (moi)
                moi->recevoirEtatDeLaPage(etat, note);
        };
        if (bail_)
            bail_->surPriseDeMain = [t = transport_] {
                if (t)
                    t->battreBientot();
            };
    }
}

NoteEditeurModele::~NoteEditeurModele() {
    vivants().removeIf([this](const QPointer<NoteEditeurModele>& e) { return !e || e == this; });
    // Ce qui n'a pas été écrit (son brouillon le tient) est réessayé sans l'éditeur.
    if (noteChargee_ && aEcrire())
        BrouillonsDeNote::relancer(api_, (noteDuCorps_ ? *noteDuCorps_ : noteDeLEditeur()).id);
}

bool NoteEditeurModele::aEcrire() const {
    return !collabDuMac() &&
           (etat_ == EtatNote::modifie || etat_ == EtatNote::echec || etat_ == EtatNote::enregistrement);
}

bool NoteEditeurModele::texteEnAttente() {
    for (const auto& e : vivants())
        if (e && e->aEcrire())
            return true;
    return false;
}

bool NoteEditeurModele::frappeEnCours(const QString& note) {
    for (const auto& e : vivants())
        if (e && e->noteChargee_ && e->aEcrire() &&
            (e->noteDuCorps_ ? *e->noteDuCorps_ : e->noteDeLEditeur()).id == note)
            return true;
    return false;
}

QCoro::Task<> NoteEditeurModele::enregistrerAvantDeQuitter(qint64 limiteMs) {
    // Les textes des éditeurs partis, à côté, sous la même limite.
    auto relances = BrouillonsDeNote::relancerAvantDeQuitter(limiteMs);
    for (const auto& e : vivants()) {
        if (!e || e->collabDuMac() || (e->etat_ != EtatNote::modifie && e->etat_ != EtatNote::echec))
            continue;
        e->differe_.annuler();
        e->reessai_.annuler();
        sansSuite([](QPointer<NoteEditeurModele> ed) -> QCoro::Task<> {
            if (ed)
                co_await ed->enregistrer();
        }(e));
    }
    QObject garde;
    auto attente = Annulation::attendreTantQue(&garde, &NoteEditeurModele::texteEnAttente, limiteMs, 50);
    co_await std::move(attente);
    co_await std::move(relances);
}

QString NoteEditeurModele::normaliser(const QString& corps) {
    // Un seul passage : fins de ligne CR et CR LF en LF, espaces et tabulations
    // de fin de ligne retirés, plus d'une ligne vide de suite ramenée à une.
    // Le résultat n'est jamais plus long que le corps : on l'écrit en place.
    QString t(corps.size(), Qt::Uninitialized);
    QChar* sortie = t.data();
    const QChar* c = corps.constData();
    const QChar* const fin = c + corps.size();
    qsizetype retoursEnAttente = 0;
    const QChar* blancs = nullptr;  // début des espaces pas encore écrits
    for (; c != fin; ++c) {
        const char16_t u = c->unicode();
        if (u == u'\r' || u == u'\n') {
            if (u == u'\r' && c + 1 != fin && c[1] == u'\n')
                ++c;
            blancs = nullptr;
            ++retoursEnAttente;
            continue;
        }
        if (u == u' ' || u == u'\t') {
            if (!blancs)
                blancs = c;
            continue;
        }
        for (qsizetype i = std::min<qsizetype>(retoursEnAttente, 2); i > 0; --i)
            *sortie++ = u'\n';
        retoursEnAttente = 0;
        for (; blancs && blancs != c; ++blancs)
            *sortie++ = *blancs;
        blancs = nullptr;
        *sortie++ = *c;
    }
    t.truncate(sortie - t.constData());
    return t.trimmed();
}

const NoteDetail& NoteEditeurModele::noteDeLEditeur() const {
    return courante_ ? *courante_ : note_;
}

QString NoteEditeurModele::corpsRecu() const {
    const NoteDetail& n = noteDeLEditeur();
    return corpsDeNote(n.text, n.title);
}

bool NoteEditeurModele::collabDuMac() const {
    return bail_ && bail_->collaboratif() && pageCollab_.value_or(false);
}

bool NoteEditeurModele::peutEcrire() const {
    return bail_ && bail_->peutEcrire() && !aRelire_;
}

void NoteEditeurModele::suivreLeBail() {
    const bool lecture = noteChargee_ && bail_ && bail_->etat().cas == BailNote::Etat::Cas::ailleurs && !collabDuMac();
    if (lecture == enLecture_)
        return;
    enLecture_ = lecture;
    aRelire_ = false;
    if (lecture) {
        suivreLeServi(suiviDuServi_.nouveau());
        return;
    }
    suiviDuServi_.annuler();
    // La main revenue : la note servie d'abord, sinon la première frappe partirait d'une version dépassée.
    if (bail_ && bail_->etat().cas == BailNote::Etat::Cas::tenu && api_ && noteDuCorps_) {
        aRelire_ = true;
        relireApresLaPrise(suiviDuServi_.nouveau());
    }
    emit noteChange();
}

QCoro::Task<> NoteEditeurModele::suivreLeServi(QPointer<QObject> jeton) {
    while (jeton) {
        // `jeton` vivant : l'éditeur, son parent, l'est aussi.
        if (!api_ || !noteDuCorps_)
            co_return;
        // La session perdue : rien n'est lu avant la reconnexion.
        if (!SessionPerdue::estLeve()) {
            const QString id = noteDuCorps_->id;
            auto lue = co_await essayer(api_->note(jeton, id, std::nullopt));
            if (lue.annulee() || !jeton)
                co_return;
            if (lue && noteDuCorps_ && noteDuCorps_->id == id)
                suivre(*lue);
        }
        auto attente = co_await essayer(Annulation::attendre(jeton, periodeDeLaCopieMs));
        if (attente.annulee() || !jeton)
            co_return;
    }
}

QCoro::Task<> NoteEditeurModele::relireApresLaPrise(QPointer<QObject> jeton) {
    const QString id = noteDuCorps_->id;
    auto lue = co_await essayer(api_->note(jeton, id, std::nullopt));
    if (lue.annulee() || !jeton)
        co_return;
    // Illisible, l'éditeur écrit quand même : un conflit garderait le texte.
    aRelire_ = false;
    bool tape = std::exchange(frappePendantLaRelecture_, false);
    if (lue && noteDuCorps_ && noteDuCorps_->id == id) {
        // Rien d'écrit ailleurs depuis le texte suivi : ce qui a été tapé dessus part
        // sur la version relue. Sinon, comme une frappe sans bail : au presse-papiers.
        if (tape && normaliser(corpsDeNote(lue->text, lue->title)) == normaliser(corpsServi_)) {
            courante_ = *lue;
            noteDuCorps_ = *lue;
            poserLeServi(corpsServi_, lue->version, annonces_);
        } else {
            frappeSansBail_ = frappeSansBail_ || tape;
            tape = false;
            suivre(*lue);
        }
    }
    if (tape)
        marquerModifie();
    emit noteChange();
}

void NoteEditeurModele::suivre(const NoteDetail& lue) {
    // Une écriture en cours finit d'abord ; la lecture suivante la suivra. Ce qui
    // attend de partir reste à l'éditeur : ses nouveaux essais l'écriront.
    if (ecritureEnVol_ || etat_ == EtatNote::modifie || etat_ == EtatNote::echec)
        return;
    const QString servi = normaliser(corpsDeNote(lue.text, lue.title));
    const bool aJour =
        lue.version == version_ && lue.title == noteDeLEditeur().title && servi == normaliser(corpsServi_);
    if (aJour && !frappeSansBail_)
        return;
    // Tapé sans pouvoir écrire : rien n'en est parti, la note servie le remplace après le presse-papiers.
    if (frappeSansBail_ && normaliser(markdown_) != servi)
        sauverLeTexte(messageDeTexteSauve, markdown_);
    frappeSansBail_ = false;
    adopterLaRelue(lue);
    titre_ = estSansTitre(lue.title) ? QString() : lue.title;
    majLe_ = lue.updatedAt.isEmpty() ? std::nullopt : std::optional<QString>(lue.updatedAt);
    if (etat_ != EtatNote::propre)
        poserEtat(EtatNote::propre);
    emit markdownChange();
    emit noteChange();
    emit noteSuivie(lue);
}

QCoro::Task<> NoteEditeurModele::viderAvantDeCeder() {
    QPointer<NoteEditeurModele> moi(this);
    co_await purger();
    while (moi && ecritureEnVol_)
        co_await qCoro(this, &NoteEditeurModele::ecritureFinie);
}

qint64 NoteEditeurModele::delaiDeReessai(int echecsDeSuite) {
    qint64 d = premierReessaiMs;
    for (int i = 1; i < echecsDeSuite && d < dernierReessaiMs; ++i)
        d *= 2;
    return std::min(d, dernierReessaiMs);
}

void NoteEditeurModele::apresUnEchec(const Issue<void>* issue) {
    poserEtat(EtatNote::echec);
    ++echecsDeSuite_;
    // La session perdue : rien ne repart avant la reconnexion.
    if (!issue || !issue->sessionPerdue())
        reessayer(reessai_.nouveau(), delaiDeReessai(echecsDeSuite_));
    if (issue)
        direLaPanneUneFois(*issue);
}

void NoteEditeurModele::finirLaPanne() {
    panneDite() = false;
}

void NoteEditeurModele::apresUneReussite() {
    echecsDeSuite_ = 0;
    reessai_.annuler();
    finirLaPanne();
}

QCoro::Task<> NoteEditeurModele::reessayer(QPointer<QObject> jeton, qint64 delai) {
    auto attente = co_await essayer(Annulation::attendre(jeton, delai));
    if (attente.annulee() || !jeton)
        co_return;
    // `jeton` vivant : l'éditeur, son parent, l'est aussi.
    if (etat_ == EtatNote::echec)
        co_await enregistrer();
}

void NoteEditeurModele::garderLeBrouillon() {
    const NoteDetail& n = noteDuCorps_ ? *noteDuCorps_ : noteDeLEditeur();
    BrouillonsDeNote::garder({.note = n.id,
                              .titre = n.title,
                              .corps = markdown_,
                              .servi = corpsServi_,
                              .envoyes = envoisSansIssue_,
                              .version = version_,
                              .bail = bail_ ? bail_->jeton() : QString(),
                              .quand = maintenantIso()});
}

void NoteEditeurModele::poserEtat(EtatNote etat) {
    etat_ = etat;
    emit etatChange();
}

void NoteEditeurModele::poserEcrit() {
    // Une frappe arrivée pendant l'écriture l'a remise à modifier : son écriture suit, la purge la fait.
    if (etat_ != EtatNote::modifie)
        poserEtat(EtatNote::enregistre);
}

void NoteEditeurModele::sauverLeTexte(const QString& message, const QString& texte) {
    pressePapiers_->ecrireTexte(texte);
    Toasts::partage().poser({.texte = message, .nature = Toasts::Nature::erreur});
}

QCoro::Task<> NoteEditeurModele::poserNote(NoteDetail note) {
    const bool autre = !noteChargee_ || note.id != note_.id;
    const bool retitre = !autre && note.title != note_.title;
    note_ = std::move(note);
    if (retitre)
        retitrer(note_.title);
    if (!autre)
        co_return;
    QPointer<NoteEditeurModele> moi(this);
    co_await purger();
    if (!moi)
        co_return;
    courante_.reset();
    prendreLaNote(note_);
}

void NoteEditeurModele::prendreLaNote(const NoteDetail& note) {
    // Une écriture ratée ou jamais partie : le texte ne se perd pas.
    if (etat_ == EtatNote::modifie || etat_ == EtatNote::echec)
        sauverLeTexte(messageDeTexteSauve, markdown_);
    differe_.annuler();
    reessai_.annuler();
    echecsDeSuite_ = 0;
    noteDuCorps_ = note;
    titre_ = estSansTitre(note.title) ? QString() : note.title;
    markdown_ = corpsDeNote(note.text, note.title);
    poserLeServi(markdown_, note.version, annonces_);
    blocs_ = parserBlocs(markdown_);
    if (bail_ && bail_->collaboratif())
        chargeCollab_ = ChargeCollabMac{++clesCollab_, note.id, markdown_, note.version, bail_->jeton()};
    else
        chargeCollab_.reset();
    version_ = note.version;
    majLe_ = note.updatedAt.isEmpty() ? std::nullopt : std::optional<QString>(note.updatedAt);
    noteChargee_ = true;
    differeMep_.annuler();
    mepEnAttente_ = false;
    mep_ = note.layout.value_or(MiseEnPageNote::vide());
    mepRecue_ = mep_;
    reunion_ = note.layout ? note.layout->reunion : std::nullopt;
    annexes_ = note.annexes.value_or(QList<NoteAnnexe>());
    transmettreAccesEtProjet();
    poseAttendue_ = QPair<QString, QString>(note.id, markdown_);
    frappeSansBail_ = false;
    poserEtat(EtatNote::propre);
    emit noteChange();
    emit markdownChange();
    suivreCompteRendu(suivi_.nouveau());
    suivreLeBail();
}

void NoteEditeurModele::poserIcone(const std::optional<QString>& icone) {
    NoteDetail copie = noteDeLEditeur();
    MiseEnPageNote mep = copie.layout.value_or(MiseEnPageNote::vide());
    mep.icone = icone;
    copie.layout = mep;
    courante_ = copie;
    QVariantMap infos;
    infos.insert(QStringLiteral("objet"), copie.id);
    if (icone)
        infos.insert(QStringLiteral("icone"), *icone);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.iconeNote"), infos);
    emit noteChange();
}

void NoteEditeurModele::ouvrirNote(const QString& id, const std::optional<QString>& bloc) {
    if (!enColonne_) {
        basculer(id);
        return;
    }
    QVariantMap infos;
    infos.insert(QStringLiteral("objet"), id);
    if (bloc)
        infos.insert(QStringLiteral("bloc"), *bloc);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.ouvrirNote"), infos);
}

QCoro::Task<> NoteEditeurModele::basculer(QString id) {
    QPointer<NoteEditeurModele> moi(this);
    co_await purger();
    if (!moi || !api_)
        co_return;
    auto lue = co_await essayer(api_->note(this, id, std::nullopt));
    if (!moi)
        co_return;
    if (!lue) {
        Toasts::partage().poser({.texte = messageIntrouvable, .nature = Toasts::Nature::erreur});
        co_return;
    }
    courante_ = *lue;
    if (bailPropre_ && bail_) {
        co_await bail_->tenir(lue->id, api_);
        if (!moi)
            co_return;
    }
    prendreLaNote(*lue);
}

void NoteEditeurModele::remplacerCourante(const NoteDetail& note) {
    courante_ = note;
    transmettreAccesEtProjet();
    emit noteChange();
}

void NoteEditeurModele::remplacerComplement(const NoteDetail& note) {
    complement_ = note;
    transmettreAccesEtProjet();
    emit noteChange();
}

// Le bail suit l'accès et le projet de la note la plus complète ; un complément
// laissé par une autre note n'en donne rien, la note chargée les donne alors.
void NoteEditeurModele::transmettreAccesEtProjet() {
    if (!bail_)
        return;
    const NoteDetail& chargee = noteDeLEditeur();
    const NoteDetail& source = complement_ && complement_->id == chargee.id ? *complement_ : chargee;
    bail_->poserAcces(source.acces);
    bail_->poserProjet(source.projet);
}

void NoteEditeurModele::poserCommentaires(CommentairesDeNoteModele* commentaires) {
    commentaires_ = commentaires;
}

void NoteEditeurModele::surCommenter(const std::optional<QString>& bloc) {
    if (commentaires_)
        commentaires_->commenter(bloc);
}

void NoteEditeurModele::pose(const QString& texte) {
    if (!poseAttendue_ || poseAttendue_->second != texte)
        return;
    const QString id = poseAttendue_->first;
    poseAttendue_.reset();
    if (noteMontree)
        noteMontree(id);
}

void NoteEditeurModele::allerAuBloc(std::optional<QString>& demande) {
    if (!demande)
        return;
    allerAuBlocWeb_ = demande;
    demande.reset();
}

void NoteEditeurModele::poserEditeurPret(bool pret) {
    if (pret == editeurPret_)
        return;
    editeurPret_ = pret;
    emit voileChange();
}

void NoteEditeurModele::poserEditeurEnEchec(bool echec) {
    if (echec == editeurEnEchec_)
        return;
    editeurEnEchec_ = echec;
    emit voileChange();
}

void NoteEditeurModele::reprendre() {
    ++reprise_;
    emit voileChange();
}

namespace {

bool enTraitement(const std::optional<MiseEnPageReunion>& r) {
    return r && (r->etat == QLatin1String("en_attente") || r->etat == QLatin1String("en_cours"));
}

}  // namespace

QCoro::Task<> NoteEditeurModele::suivreCompteRendu(QPointer<QObject> jeton) {
    if (!enTraitement(reunion_))
        co_return;
    while (true) {
        auto attente = co_await essayer(Annulation::attendre(jeton, periodeDuSuiviMs));
        if (attente.annulee() || !jeton || !api_)
            co_return;
        // `jeton` vivant : l'éditeur, son parent, l'est aussi.
        const QString id = noteDeLEditeur().id;
        auto etat = co_await essayer(api_->etatReunion(jeton, id));
        if (etat.annulee() || !jeton)
            co_return;
        if (etat && etat->etat != QLatin1String("en_attente") && etat->etat != QLatin1String("en_cours"))
            break;
        if (!enTraitement(reunion_))
            co_return;
    }
    const QString id = noteDeLEditeur().id;
    std::optional<QString> jetonDeLecture;
    if (bail_ && bail_->collaboratif())
        jetonDeLecture = bail_->jeton();
    auto lue = co_await essayer(api_->note(jeton, id, jetonDeLecture));
    if (!lue || !jeton)
        co_return;
    reunion_ = lue->layout ? lue->layout->reunion : std::nullopt;
    annexes_ = lue->annexes.value_or(QList<NoteAnnexe>());
    auto suivreLaMiseEnPage = [&] {
        if (mep_ == mepRecue_) {
            mep_ = lue->layout.value_or(MiseEnPageNote::vide());
            mepRecue_ = mep_;
        }
    };
    if (collabDuMac()) {
        suivreLaMiseEnPage();
    } else if (sansAttente()) {
        // Sans modification en attente, la note relue est montrée entière : son
        // corps et sa version avec elle, sinon la frappe suivante ferait un faux conflit.
        adopterLaRelue(*lue);
        suivreLaMiseEnPage();
        emit markdownChange();
    }
    emit noteChange();
}

void NoteEditeurModele::adopterLaRelue(const NoteDetail& lue) {
    courante_ = lue;
    noteDuCorps_ = lue;
    markdown_ = corpsDeNote(lue.text, lue.title);
    poserLeServi(markdown_, lue.version, annonces_);
    blocs_ = parserBlocs(markdown_);
}

void NoteEditeurModele::poserLeServi(const QString& corps, const std::optional<QString>& version,
                                     std::optional<qint64> annoncesVues) {
    corpsServi_ = corps;
    version_ = version;
    envoisSansIssue_.clear();
    // Une écriture réussie ne dit rien d'un ajout fait après elle : seule une lecture le prend.
    if (annoncesVues)
        annoncesPrises_ = std::max(annoncesPrises_, *annoncesVues);
}

bool NoteEditeurModele::sansAttente() const {
    // « Enregistré » reste affiché quand on tape pendant une écriture : le corps le dit.
    return !ecritureEnVol_ && (etat_ == EtatNote::propre || etat_ == EtatNote::enregistre) &&
           normaliser(markdown_) == normaliser(corpsServi_);
}

std::optional<QString> NoteEditeurModele::ajoutALaFin(const QString& servi) const {
    const QString s = normaliser(servi);
    QStringList connus = envoisSansIssue_;
    connus.prepend(normaliser(corpsServi_));
    for (const QString& connu : connus) {
        // Un paragraphe de plus au moins, après une fin de ligne.
        if (s.size() > connu.size() && s.startsWith(connu) && (connu.isEmpty() || s[connu.size()] == u'\n')) {
            const QString ajout = s.mid(connu.size()).trimmed();
            if (!ajout.isEmpty())
                return ajout;
        }
    }
    return std::nullopt;
}

void NoteEditeurModele::joindreLAjout(const QString& ajout) {
    qsizetype fin = markdown_.size();
    while (fin > 0 && markdown_[fin - 1].isSpace())
        --fin;
    markdown_ = fin == 0 ? ajout : markdown_.left(fin) + QStringLiteral("\n\n") + ajout;
    blocs_ = parserBlocs(markdown_);
}

QCoro::Task<> NoteEditeurModele::reprendreLaNoteServie() {
    if (!api_ || collabDuMac())
        co_return;
    QPointer<NoteEditeurModele> moi(this);
    // Après les écritures en cours, et aucune ne part pendant la lecture.
    while (ecritureEnVol_) {
        co_await qCoro(this, &NoteEditeurModele::ecritureFinie);
        if (!moi)
            co_return;
    }
    // Une lecture partie depuis l'annonce l'a déjà prise.
    if (!changementDuProgramme() || !noteDuCorps_)
        co_return;
    ecritureEnVol_ = true;
    const QString id = noteDuCorps_->id;
    const qint64 vues = annonces_;
    auto lue = co_await essayer(api_->note(this, id, std::nullopt));
    if (!moi)
        co_return;
    ecritureEnVol_ = false;
    if (lue && noteDuCorps_ && noteDuCorps_->id == id && !collabDuMac()) {
        const QString servi = corpsDeNote(lue->text, lue->title);
        const QString s = normaliser(servi);
        if (sansAttente()) {
            // Rien en attente : la note servie est montrée entière.
            adopterLaRelue(*lue);
            annoncesPrises_ = std::max(annoncesPrises_, vues);
            emit markdownChange();
            emit noteChange();
        } else if (s == normaliser(corpsServi_) || envoisSansIssue_.contains(s)) {
            // Le corps n'a pas changé : la version suit, les modifications partiront dessus.
            poserLeServi(servi, lue->version, vues);
        } else if (const auto ajout = ajoutALaFin(servi)) {
            joindreLAjout(*ajout);
            poserLeServi(servi, lue->version, vues);
            emit markdownChange();
            marquerModifie();
        }
        // Sinon le corps a changé autrement, à côté des modifications : l'écriture
        // qui vient dira le conflit.
    }
    emit ecritureFinie();
}

QCoro::Task<> NoteEditeurModele::renommer(QString de, QString vers) {
    locuteurARenommer.reset();
    const QString nom = sansBlancsAuxBouts(vers);
    if (nom.isEmpty() || nom == de || !api_)
        co_return;
    const QString id = noteDeLEditeur().id;
    QPointer<NoteEditeurModele> moi(this);
    auto fait = co_await essayer(api_->renommerLocuteur(this, id, de, nom));
    if (!moi)
        co_return;
    if (!fait) {
        if (const auto message = fait.texte())
            Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
        co_return;
    }
    std::optional<QString> jetonDeLecture;
    if (bail_ && bail_->collaboratif())
        jetonDeLecture = bail_->jeton();
    auto lue = co_await essayer(api_->note(this, id, jetonDeLecture));
    if (!moi || !lue)
        co_return;
    reunion_ = lue->layout ? lue->layout->reunion : std::nullopt;
    annexes_ = lue->annexes.value_or(QList<NoteAnnexe>());
    if (!collabDuMac() && sansAttente()) {
        adopterLaRelue(*lue);
        emit markdownChange();
    }
    emit noteChange();
}

QCoro::Task<> NoteEditeurModele::relancerTranscription() {
    if (!api_)
        co_return;
    QPointer<NoteEditeurModele> moi(this);
    auto rendue = co_await essayer(api_->relancerTranscription(this, noteDeLEditeur().id));
    if (!moi)
        co_return;
    if (!rendue) {
        if (const auto message = rendue.texte())
            Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
        co_return;
    }
    reunion_ = rendue->layout ? rendue->layout->reunion : std::nullopt;
    emit noteChange();
    suivreCompteRendu(suivi_.nouveau());
}

QCoro::Task<> NoteEditeurModele::detacherReunion() {
    if (!api_)
        co_return;
    QPointer<NoteEditeurModele> moi(this);
    auto rendue = co_await essayer(api_->detacherReunion(this, noteDeLEditeur().id));
    if (!moi)
        co_return;
    if (!rendue) {
        if (const auto message = rendue.texte())
            Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
        co_return;
    }
    poserReunionRendue(*rendue);
}

void NoteEditeurModele::changerMarkdown(const QString& markdown) {
    if (markdown == markdown_)
        return;
    markdown_ = markdown;
    emit markdownChange();
    marquerModifie();
}

void NoteEditeurModele::poserPageCollab(bool collab) {
    pageCollab_ = collab;
}

QCoro::Task<> NoteEditeurModele::pageDit(bool collab) {
    if (pageCollab_ && *pageCollab_ == collab)
        co_return;
    pageCollab_ = collab;
    QPointer<NoteEditeurModele> moi(this);
    if (!bail_)
        co_return;
    if (!collab) {
        // La page ne collabore pas : plus de charge de collaboration à lui donner.
        chargeCollab_.reset();
        emit noteChange();
        co_await bail_->choisirLeMode(false);
        co_return;
    }
    if (bail_->collaboratif())
        co_return;
    if (etat_ == EtatNote::modifie || etat_ == EtatNote::echec) {
        co_await enregistrer();
        if (!moi || !bail_)
            co_return;
    }
    co_await bail_->choisirLeMode(true);
    if (!moi || !bail_ || !api_ || !noteChargee_ || !noteDuCorps_)
        co_return;
    auto lue = co_await essayer(api_->note(this, noteDuCorps_->id, bail_->jeton()));
    if (!lue || !noteDuCorps_ || noteDuCorps_->id != lue->id)
        co_return;
    courante_ = *lue;
    prendreLaNote(*lue);
}

void NoteEditeurModele::marquerModifie() {
    if (!noteChargee_)
        return;
    if (collabDuMac())
        return;
    // La main tout juste reprise : la frappe attend la note relue, puis part.
    if (aRelire_ && bail_ && bail_->peutEcrire()) {
        frappePendantLaRelecture_ = true;
        return;
    }
    if (!peutEcrire()) {
        // Tapé dans une copie en lecture seule : rien ne part, et la note suivie ne le remplacera
        // pas sans le mettre au presse-papiers.
        if (normaliser(markdown_) != normaliser(corpsServi_))
            frappeSansBail_ = true;
        return;
    }
    frappeSansBail_ = false;
    // Comparé au corps que le service tient : revenir au texte reçu après une
    // écriture est une modification. Revenu au corps du service, rien n'est à garder.
    if (normaliser(markdown_) == normaliser(corpsServi_)) {
        BrouillonsDeNote::oublier((noteDuCorps_ ? *noteDuCorps_ : noteDeLEditeur()).id);
        return;
    }
    NotesEnFenetre::partage().touchees.insert(noteDeLEditeur().id);
    poserEtat(EtatNote::modifie);
    garderLeBrouillon();
    // L'écriture différée tient lieu de nouvel essai.
    reessai_.annuler();
    attendreEtEnregistrer(differe_.nouveau());
}

QCoro::Task<> NoteEditeurModele::attendreEtEnregistrer(QPointer<QObject> jeton) {
    auto attente = co_await essayer(Annulation::attendre(jeton, pauseAvantEcritureMs));
    if (attente.annulee() || !jeton)
        co_return;
    // `jeton` vivant : l'éditeur, son parent, l'est aussi.
    co_await enregistrer();
}

QCoro::Task<bool> NoteEditeurModele::enregistrer() {
    QPointer<NoteEditeurModele> moi(this);
    // Chacune attend celles d'avant, dans l'ordre des demandes.
    while (ecritureEnVol_) {
        co_await qCoro(this, &NoteEditeurModele::ecritureFinie);
        if (!moi)
            co_return false;
    }
    ecritureEnVol_ = true;
    const bool reussie = co_await ecrire();
    if (!moi)
        co_return false;
    ecritureEnVol_ = false;
    emit ecritureFinie();
    co_return reussie;
}

QCoro::Task<bool> NoteEditeurModele::ecrire() {
    const NoteDetail ecrite = noteDuCorps_ ? *noteDuCorps_ : noteDeLEditeur();
    if (collabDuMac()) {
        if (!transport_)
            co_return true;
        co_return co_await transport_->purger();
    }
    if (!api_)
        co_return false;
    QPointer<NoteEditeurModele> moi(this);
    poserEtat(EtatNote::enregistrement);
    // Un refus de version que la relecture résout (une écriture de ce programme
    // dont la réponse s'est perdue) renvoie le corps sur la version lue, deux fois au plus.
    for (int renvois = 0;; ++renvois) {
        const QString corps = markdown_;
        const QString texte = sourceDeNote(ecrite.title, corps);
        const QString jeton = bail_ ? bail_->jeton() : QString();
        const QString envoye = normaliser(corps);
        if (!envoisSansIssue_.contains(envoye)) {
            envoisSansIssue_.append(envoye);
            // Le service peut le prendre sans qu'on le sache : le brouillon le dit.
            if (BrouillonsDeNote::lire(ecrite.id))
                garderLeBrouillon();
        }
        auto faite = co_await essayer(api_->enregistrerNote(this, ecrite.id, texte, jeton, version_));
        if (faite.annulee()) {
            // Annulée : rien n'est montré ; l'éditeur encore là garde le texte à réécrire.
            if (moi)
                poserEtat(EtatNote::echec);
            co_return false;
        }
        if (faite) {
            const NoteDetail& montree = noteDuCorps_ ? *noteDuCorps_ : noteDeLEditeur();
            if (montree.id == ecrite.id)
                poserLeServi(corps, *faite ? **faite : version_);
            BrouillonsDeNote::oublier(ecrite.id, corps);
            apresUneReussite();
            majLe_ = maintenantIso();
            poserEcrit();
            if (recharger) {
                [[maybe_unused]] auto relecture = recharger();
            }
            co_return true;
        }
        if (faite.erreurAPI() && estModifieeAilleurs(*faite.erreurAPI())) {
            const IssueDuRefus issue = co_await apresUnRefusDeVersion(ecrite.id);
            switch (issue) {
                case IssueDuRefus::renvoyer:
                    if (renvois < 2)
                        continue;
                    // Refusée encore et encore : le texte reste, un nouvel essai le réécrit.
                    apresUnEchec(nullptr);
                    co_return false;
                case IssueDuRefus::resolu:
                    BrouillonsDeNote::oublier(ecrite.id, markdown_);
                    apresUneReussite();
                    majLe_ = maintenantIso();
                    poserEcrit();
                    co_return true;
                case IssueDuRefus::conflit:
                    co_return true;
                case IssueDuRefus::echec:
                case IssueDuRefus::abandon:
                    co_return false;
            }
        }
        if (NotesSupprimeesIci::compteCommeEnregistre(ecrite.id, faite.statut())) {
            BrouillonsDeNote::oublier(ecrite.id);
            poserEtat(EtatNote::enregistre);
            co_return true;
        }
        // Un statut rendu : le service a refusé, ce corps n'a pas été appliqué.
        if (faite.statut() > 0)
            envoisSansIssue_.removeAll(envoye);
        if (bail_)
            bail_->perdu(faite);
        apresUnEchec(&faite);
        co_return false;
    }
}

QCoro::Task<NoteEditeurModele::IssueDuRefus> NoteEditeurModele::apresUnRefusDeVersion(QString id) {
    // L'éditeur est passé à une autre note : le texte est mis de côté, rien à relire.
    if (noteDeLEditeur().id != id) {
        sauverLeTexte(messageDeConflit, markdown_);
        co_return IssueDuRefus::conflit;
    }
    QPointer<NoteEditeurModele> moi(this);
    const qint64 vues = annonces_;
    auto lue = co_await essayer(api_->note(this, id, std::nullopt));
    if (!moi || lue.annulee())
        co_return IssueDuRefus::abandon;
    if (!lue) {
        // Illisible : le texte reste, un nouvel essai le réécrit.
        apresUnEchec(&lue);
        co_return IssueDuRefus::echec;
    }
    const QString servi = corpsDeNote(lue->text, lue->title);
    const QString s = normaliser(servi);
    // Le corps servi est l'un de ceux que ce programme a envoyés, celui qu'il
    // savait chez le service, ou celui qu'il tient : personne d'autre n'a écrit.
    if (s == normaliser(corpsServi_) || envoisSansIssue_.contains(s) || s == normaliser(markdown_)) {
        poserLeServi(servi, lue->version, vues);
        co_return s == normaliser(markdown_) ? IssueDuRefus::resolu : IssueDuRefus::renvoyer;
    }
    // Un ajout de ce programme à la fin (l'assistant) : il se joint au texte.
    if (changementDuProgramme()) {
        if (const auto ajout = ajoutALaFin(servi)) {
            joindreLAjout(*ajout);
            poserLeServi(servi, lue->version, vues);
            emit markdownChange();
            co_return IssueDuRefus::renvoyer;
        }
    }
    // Écrite par quelqu'un d'autre : le texte au presse-papiers, la version enregistrée montrée.
    sauverLeTexte(messageDeConflit, markdown_);
    courante_ = *lue;
    prendreLaNote(*lue);
    co_return IssueDuRefus::conflit;
}

QCoro::Task<> NoteEditeurModele::purger() {
    differe_.annuler();
    if (collabDuMac()) {
        QPointer<NoteEditeurModele> moi(this);
        const QString texte = markdown_;
        const bool confirmee = transport_ ? co_await transport_->purger() : true;
        // Sans confirmation de la page, le texte va au presse-papiers.
        if (moi && !confirmee)
            sauverLeTexte(messageDeTexteSauve, texte);
        co_return;
    }
    if (rattraperLaPage) {
        QPointer<NoteEditeurModele> moi(this);
        co_await rattraperLaPage();
        if (!moi)
            co_return;
        // Ce qu'elle a rendu part avec cette écriture, pas après la pause.
        differe_.annuler();
    }
    if (etat_ == EtatNote::modifie || etat_ == EtatNote::echec)
        co_await enregistrer();
}

QCoro::Task<> NoteEditeurModele::enregistrerTitre() {
    const QString t = sansBlancsAuxBouts(titre_);
    if (t.isEmpty()) {
        const QString& actuel = noteDeLEditeur().title;
        titre_ = estSansTitre(actuel) ? QString() : actuel;
        co_return;
    }
    if (t == noteDeLEditeur().title)
        co_return;
    QPointer<NoteEditeurModele> moi(this);
    co_await purger();
    if (!moi || !api_)
        co_return;
    const QString id = noteDeLEditeur().id;
    const QString jeton = bail_ ? bail_->jeton() : QString();
    const bool fusion = bail_ && bail_->collaboratif();
    API::PatchNote patch;
    patch.title = t;
    // Le client pour propriétaire : l'enregistrement survit à l'éditeur.
    QPointer<API> api = api_;
    auto faite = co_await essayer(api->modifierNote(api, id, std::move(patch), jeton, fusion));
    if (!moi)
        co_return;
    if (!faite) {
        if (faite.statut() == 404 && NotesSupprimeesIci::contient(id))
            co_return;
        if (bail_)
            bail_->perdu(faite);
        direLaPanneUneFois(faite);
        co_return;
    }
    finirLaPanne();
    NoteDetail copie = noteDeLEditeur();
    const QString ancien = copie.title;
    copie.title = t;
    copie.text = retitrerSource(copie.text, t, ancien);
    courante_ = copie;
    if (noteDuCorps_ && noteDuCorps_->id == copie.id)
        noteDuCorps_ = copie;
    emit noteChange();
    if (recharger) {
        [[maybe_unused]] auto relecture = recharger();
    }
}

void NoteEditeurModele::changerMiseEnPage(const MiseEnPageNote& mep) {
    mep_ = mep;
    if (mep == mepRecue_)
        return;
    mepEnAttente_ = true;
    attendreEtEcrireLaMiseEnPage(differeMep_.nouveau(), mep);
}

QCoro::Task<> NoteEditeurModele::attendreEtEcrireLaMiseEnPage(QPointer<QObject> jeton, MiseEnPageNote mep) {
    auto attente = co_await essayer(Annulation::attendre(jeton, pauseAvantMiseEnPageMs));
    if (attente.annulee() || !jeton)
        co_return;
    if (!api_) {
        mepEnAttente_ = false;
        co_return;
    }
    MiseEnPageNote envoyee = mep;
    envoyee.reunion.reset();
    const QString id = noteDeLEditeur().id;
    const QString cle = bail_ ? bail_->jeton() : QString();
    const bool fusion = bail_ && bail_->collaboratif();
    // Le jeton pour propriétaire : une mise en page plus récente annule celle-ci.
    auto faite = co_await essayer(api_->enregistrerMiseEnPage(jeton, id, std::move(envoyee), cle, fusion));
    if (faite.annulee() || !jeton)
        co_return;
    mepEnAttente_ = false;
    if (faite) {
        mepRecue_ = mep;
        finirLaPanne();
        co_return;
    }
    if (faite.statut() == 404 && NotesSupprimeesIci::contient(id))
        co_return;
    if (bail_)
        bail_->perdu(faite);
    direLaPanneUneFois(faite);
}

void NoteEditeurModele::disparaitre() {
    differe_.annuler();
    const QString t = sansBlancsAuxBouts(titre_);
    const bool titre = !t.isEmpty() && t != noteDeLEditeur().title;
    const bool corps = !collabDuMac() && (etat_ == EtatNote::modifie || etat_ == EtatNote::echec);
    if (titre || corps)
        fermer(titre, corps, markdown_);
    if (mepEnAttente_) {
        differeMep_.annuler();
        mepEnAttente_ = false;
        // L'issue n'est pas lue ; le client en est le propriétaire.
        if (api_)
            sansSuite(api_->enregistrerMiseEnPage(api_, noteDeLEditeur().id, mep_, bail_ ? bail_->jeton() : QString(),
                                                  bail_ && bail_->collaboratif()));
    }
}

QCoro::Task<> NoteEditeurModele::fermer(bool titre, bool corps, QString texte) {
    QPointer<NoteEditeurModele> moi(this);
    // Le corps d'abord, avec son repli, aussi quand un titre suit.
    if (corps) {
        const bool ecrit = co_await enregistrer();
        if (!moi)
            co_return;
        if (!ecrit) {
            pressePapiers_->ecrireTexte(texte);
            Toasts::partage().poser({.texte = messageDeFermeture, .nature = Toasts::Nature::erreur});
        }
    }
    if (titre && moi)
        co_await enregistrerTitre();
}

void NoteEditeurModele::poserReunionRendue(const NoteDetail& note) {
    complement_ = note;
    transmettreAccesEtProjet();
    if (!titreFocalise_)
        titre_ = estSansTitre(note.title) ? QString() : note.title;
    emit noteChange();
    if (recharger) {
        [[maybe_unused]] auto relecture = recharger();
    }
}

void NoteEditeurModele::recevoirEtatDeLaPage(EtatNote etat, const std::optional<QString>& note) {
    if (!bail_ || !bail_->collaboratif() || !pageCollab_.value_or(false) || !noteDuCorps_)
        return;
    if (note && *note != noteDuCorps_->id)
        return;
    if (etat == EtatNote::modifie)
        NotesEnFenetre::partage().touchees.insert(noteDuCorps_->id);
    if (etat == EtatNote::enregistre && etat_ == EtatNote::enregistrement) {
        majLe_ = maintenantIso();
        if (recharger) {
            [[maybe_unused]] auto relecture = recharger();
        }
    }
    if (etat_ != etat)
        poserEtat(etat);
}

namespace {

QCoro::Task<> purgerSiVivant(QPointer<NoteEditeurModele> editeur) {
    if (editeur)
        co_await editeur->purger();
}

}  // namespace

PurgeEditeur NoteEditeurModele::poignee() {
    QPointer<NoteEditeurModele> moi(this);
    return {[moi] { return purgerSiVivant(moi); }};
}

BailNote* NoteEditeurModele::bail() const {
    return bail_;
}
