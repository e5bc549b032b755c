/*
 * Turns a model's figures into display text and holds the state of a model picker: pending model
 * and level, search and filters. Models and levels are read from boot_ at each call, so answers
 * follow the current Boot. apparaitre() sets the starting choice once, the setters then change it
 * and emit change(), and appliquer() returns the result without altering anything.
 */
#include "Core/FeuillesDuChat/ChoixDuModele.h"

#include "Core/Apparence/Format.h"
#include "Core/Rognage.h"

#include <cmath>

namespace TextesDeModele {

// Presence is tested, not the value: a price of 0 is still formatted, and only a missing one gives
// an empty text.
QString prix(const std::optional<double>& p) {
    return p ? Format::euros(*p, 2) : QString();
}

QString contexte(const ChatModel& m) {
    return m.contextMax ? Format::fenetre(*m.contextMax) : QString();
}

// A known percentage of 0 shows as 0 %, not as "aucun". The non-breaking space keeps the number
// and its sign on the same line.
QString cache(const ChatModel& m) {
    const auto n = m.pourcentageCache();
    return n ? QString::number(*n) + QChar(0x00A0) + u'%' : u"aucun"_qs;
}

QString resume(const ChatModel& m) {
    QStringList morceaux;
    const QString entree = prix(m.inputPerMillion), sortie = prix(m.outputPerMillion);
    // The pair appears only when both prices are known; a single one is dropped, as it would not
    // say which of the two it is.
    if (!entree.isEmpty() && !sortie.isEmpty())
        morceaux << entree + u" / "_qs + sortie;
    if (const QString c = contexte(m); !c.isEmpty())
        morceaux << c;
    morceaux << m.libelleCacheCourt();
    return morceaux.join(u" · "_qs);
}

QList<Etiquette> etiquettes(const ChatModel& m) {
    QList<Etiquette> e;
    if (!m.reasoningEfforts.isEmpty())
        e.append({u"Raisonnement"_qs, Teinte::jaune});
    if (m.vision.value_or(false))
        e.append({u"Lit les images"_qs, Teinte::vert});
    return e;
}

QString libelleAccessible(const ChatModel& m) {
    QStringList t{m.name};
    for (const Etiquette& e : etiquettes(m))
        t << e.texte;
    if (m.cloud.value_or(false))
        t << m.nonEuLabel.value_or(u"cloud hors UE"_qs);
    t << u"entrée "_qs + prix(m.inputPerMillion) << u"sortie "_qs + prix(m.outputPerMillion);
    if (const QString c = contexte(m); !c.isEmpty())
        t << u"contexte "_qs + c;
    t << m.libelleCacheLong();
    return t.join(u", "_qs);
}

}  // namespace TextesDeModele

ChoixDuModele::ChoixDuModele(std::function<const Boot*()> boot, std::optional<QString> modele, qint64 niveau,
                             QObject* parent)
    : QObject(parent), boot_(std::move(boot)), modele_(std::move(modele)), niveau_(niveau) {}

// An empty boot_ is tested first because calling it would throw; a null Boot simply gives an empty
// list.
QList<ChatModel> ChoixDuModele::modeles() const {
    const Boot* b = boot_ ? boot_() : nullptr;
    return b ? b->models : QList<ChatModel>{};
}

QList<NiveauVue> ChoixDuModele::niveaux() const {
    const Boot* b = boot_ ? boot_() : nullptr;
    return b && b->niveaux ? *b->niveaux : QList<NiveauVue>{};
}

// The first identifier present wins: choisi_, then modele_, then the default. It is looked up at
// each call, so a chosen model that has left the list gives none, and appliquer() then fills in no
// model.
std::optional<ChatModel> ChoixDuModele::enAttente() const {
    const Boot* b = boot_ ? boot_() : nullptr;
    if (!b)
        return std::nullopt;
    // Un identifiant donné mais inconnu ne revient pas au modèle par défaut.
    const QString id = choisi_ ? *choisi_ : modele_ ? *modele_ : b->defaultModel;
    for (const ChatModel& m : b->models)
        if (m.id == id)
            return m;
    return std::nullopt;
}

// The active filters add up: a model must pass them all, and an inactive one excludes nothing. An
// unknown `vision` counts as no. The search text must arrive already trimmed, as both callers do,
// otherwise a lone space would filter on names.
bool ChoixDuModele::garde(const ChatModel& m, const QString& q) const {
    if (!q.isEmpty() && !m.name.contains(q, Qt::CaseInsensitive))
        return false;
    if (avecRaisonnement_ && m.reasoningEfforts.isEmpty())
        return false;
    if (avecImages_ && !m.vision.value_or(false))
        return false;
    if (avecCache_ && !m.cacheConnu())
        return false;
    return true;
}

QList<ChatModel> ChoixDuModele::filtres() const {
    const QString q = rognerEspacesEtTabulations(recherche_);
    QList<ChatModel> gardes;
    for (const ChatModel& m : modeles())
        if (garde(m, q))
            gardes << m;
    return gardes;
}

// Goes through the same garde() as filtres(), so the set and the list agree for the same state.
QSet<QString> ChoixDuModele::idsFiltres() const {
    const QString q = rognerEspacesEtTabulations(recherche_);
    QSet<QString> ids;
    const QList<ChatModel> tous = modeles();
    for (const ChatModel& m : tous)
        if (garde(m, q))
            ids.insert(m.id);
    return ids;
}

QString ChoixDuModele::sousTitre() const {
    const Boot* b = boot_ ? boot_() : nullptr;
    const QString prix = u"Prix pour un million de jetons."_qs;
    if (b && b->hebergement && !b->hebergement->selecteur.isEmpty())
        return b->hebergement->selecteur + u' ' + prix;
    return prix;
}

QString ChoixDuModele::titreConfirmation() const {
    const auto m = enAttente();
    return m ? u"Utiliser "_qs + m->name : u"Utiliser ce modèle"_qs;
}

// Setting the same value again emits nothing. The member is assigned before the signal, so whoever
// listens reads the new state.
template <typename T>
void ChoixDuModele::poser(T& membre, T valeur) {
    if (membre == valeur)
        return;
    membre = std::move(valeur);
    emit change();
}

// pose_ lets only the first call through, so appearing again does not wipe out a choice in
// progress.
void ChoixDuModele::apparaitre() {
    if (pose_)
        return;
    pose_ = true;
    const auto m = enAttente();
    // Fixes the starting model by its identifier, so a later change of default does not move it.
    // If nothing is found, choisi_ stays empty and enAttente() keeps trying modele_ or the default
    // at later calls.
    choisi_ = m ? std::optional<QString>(m->id) : std::nullopt;
    niveauEnAttente_ = niveau_;
    emit change();
}

void ChoixDuModele::choisir(const QString& id) {
    // The optional is built explicitly because poser() deduces T from both arguments, which must
    // have the same type.
    poser(choisi_, std::optional<QString>(id));
}

void ChoixDuModele::definirNiveauEnAttente(qint64 niveau) {
    poser(niveauEnAttente_, niveau);
}

void ChoixDuModele::definirRecherche(const QString& texte) {
    poser(recherche_, texte);
}

void ChoixDuModele::definirAvecRaisonnement(bool actif) {
    poser(avecRaisonnement_, actif);
}

void ChoixDuModele::definirAvecImages(bool actif) {
    poser(avecImages_, actif);
}

void ChoixDuModele::definirAvecCache(bool actif) {
    poser(avecCache_, actif);
}

void ChoixDuModele::definirLargeurListe(double largeur) {
    // Compared with the last width kept, not the last one received: from 300, 300.4 is ignored,
    // then 300.6 is accepted, being 0.6 away. Small steps therefore add up instead of being lost.
    if (std::abs(largeur - largeurListe_) <= 0.5)
        return;
    largeurListe_ = largeur;
    emit change();
}

ChoixDuModele::Choix ChoixDuModele::appliquer() const {
    Choix c;
    if (const auto m = enAttente())
        c.modele = m->id;
    // Without levels to choose from, the level is left unfilled rather than returning a number the
    // user never saw.
    if (!niveaux().isEmpty())
        c.niveau = niveauEnAttente_;
    return c;
}
