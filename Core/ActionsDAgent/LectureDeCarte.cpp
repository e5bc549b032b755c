/*
 * Combines an agent's action with the choices the user has made on its card to work out what the
 * card shows, and launches the decision. LectureDeCarte only reads: selections, edited texts and
 * unfolding are looked up in MemoireDesCartes under the card's id. DecisionDeCarte::trancher
 * gathers those choices, marks the card busy, then runs the decider in the background until the
 * mark can be lifted. The last two namespaces turn passage lines into drawing data and build the
 * phrase and address for a created task.
 */
#include "Core/ActionsDAgent/LectureDeCarte.h"

#include "Core/Issue.h"

#include <QtCore/QPointer>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

// carte_ is computed from action_, not from the parameter, which has already been moved from.
// Members are initialised in declaration order, so action_ must stay declared before carte_.
LectureDeCarte::LectureDeCarte(ActionEnAttente action, const MemoireDesCartes& memoire,
                               std::optional<QString> noteOuverte, bool peutOuvrirNote)
    : action_(std::move(action)), carte_(action_.carteAffichee()), memoire_(memoire),
      noteOuverte_(std::move(noteOuverte)), peutOuvrirNote_(peutOuvrirNote) {}

bool LectureDeCarte::enCours() const {
    return memoire_.enCours().contains(id());
}

// The common gate for ticking passages: non-null only while the action is pending and the note has
// at least one passage. The selection, the count, the verb and the right to apply all depend on
// it.
const CorpsDeNote* LectureDeCarte::noteACocher() const {
    const CorpsDeNote* note = corpsDeNote();
    if (enAttente() && note && !note->passages.isEmpty())
        return note;
    return nullptr;
}

// An absent result means that there is nothing to tick here. A card with passages but no stored
// choice gets a default selection instead, so the two cases stay distinct.
std::optional<SelectionDePassages> LectureDeCarte::selection() const {
    if (!noteACocher())
        return std::nullopt;
    return memoire_.selections().value(id());
}

std::optional<QString> LectureDeCarte::objetCourant() const {
    const CorpsDeMessage* m = corpsDeMessage();
    if (!m)
        return std::nullopt;
    // The lookup separates "never edited" from "edited to empty": a subject the user has cleared
    // stays empty instead of going back to the served one.
    const auto it = memoire_.objets().constFind(id());
    return it != memoire_.objets().constEnd() ? *it : m->objet;
}

std::optional<QString> LectureDeCarte::texteCourant() const {
    const CorpsDeMessage* m = corpsDeMessage();
    if (!m)
        return std::nullopt;
    const auto it = memoire_.textes().constFind(id());
    return it != memoire_.textes().constEnd() ? *it : m->texte;
}

// While the subject can be edited, the title follows what is typed; once the action is no longer
// pending, the served title returns.
QString LectureDeCarte::titre() const {
    const CorpsDeMessage* m = corpsDeMessage();
    if (enAttente() && m && m->objetModifiable)
        if (const auto objet = objetCourant())
            return FormatsDeCarte::titreDEnvoi(*objet);
    return carte_.titre;
}

qint64 LectureDeCarte::retenus() const {
    const CorpsDeNote* note = noteACocher();
    if (!note)
        return 0;
    // Dereferencing is valid because selection() has a value whenever noteACocher() is non-null;
    // both rest on the same condition.
    return selection()->selection(note->passages).size();
}

std::optional<QString> LectureDeCarte::sousTitre() const {
    if (const CorpsDeNote* note = noteACocher())
        return FormatsDeCarte::sousTitreDeNote(note->titre, retenus(), note->passages.size());
    return carte_.sousTitre;
}

std::optional<LienDEdition> LectureDeCarte::lienDEdition() const {
    const auto& cta = action_.actions;
    if (!enAttente() || !cta.editHref || cta.editHref->isEmpty())
        return std::nullopt;
    return LienDEdition{cta.editLabel.value_or(QStringLiteral("Modifier")), *cta.editHref};
}

QString LectureDeCarte::libelleDeRefus() const {
    return action_.carte ? QStringLiteral("Refuser") : action_.actions.declineLabel;
}

// An action without a served card falls back on its own label. With passages to tick, the verb
// depends on how many are kept out of the total.
QString LectureDeCarte::verbe(bool replie) const {
    if (!action_.carte)
        return action_.actions.approveLabel;
    if (const CorpsDeNote* note = noteACocher())
        return FormatsDeCarte::verbeAppliquer(retenus(), note->passages.size(), replie);
    return replie ? carte_.verbeCourt : carte_.verbe;
}

// A note needs at least one kept passage, and an editable message needs text that is not blank: "
// " trims to nothing and blocks. A message whose text cannot be edited is not checked.
bool LectureDeCarte::peutAppliquer() const {
    if (noteACocher())
        return retenus() > 0;
    const CorpsDeMessage* m = corpsDeMessage();
    if (m && m->texteModifiable)
        if (const auto texte = texteCourant())
            return !texte->trimmed().isEmpty();
    return true;
}

// No link is offered to the note already open. When noteOuverte_ is absent the comparison is
// simply false, so the link remains possible.
std::optional<QString> LectureDeCarte::noteAOuvrir() const {
    const CorpsDeNote* note = corpsDeNote();
    if (!note || note->noteId.isEmpty() || !peutOuvrirNote_ || noteOuverte_ == note->noteId)
        return std::nullopt;
    return note->noteId;
}

bool LectureDeCarte::aUnCorps() const {
    if (enAttente() || corpsDeNote() || corpsDeMessage())
        return true;
    if (const auto* l = lignes(); l && !l->isEmpty())
        return true;
    if (carte_.avertissement)
        return true;
    if (action_.error && !action_.error->isEmpty())
        return true;
    return action_.libelleEtat().has_value();
}

bool LectureDeCarte::aGaucheDuPied() const {
    return (carte_.pied && !carte_.pied->isEmpty()) || (carte_.nePlusDemander && !carte_.nePlusDemander->isEmpty());
}

Role LectureDeCarte::couleurDeLEtat() const {
    if (action_.status == u"failed")
        return &Palette::destructif;
    if (action_.status == u"executed")
        return &Palette::succesEncre;
    return &Palette::encreAttenuee;
}

// The error is shown for a failed or still pending action; in other states it is withheld even if
// the action carries one.
std::optional<QString> LectureDeCarte::erreurVisible() const {
    if (!action_.error || action_.error->isEmpty())
        return std::nullopt;
    if (action_.status != u"failed" && !enAttente())
        return std::nullopt;
    return action_.error;
}

Picto LectureDeCarte::pictogramme() const {
    return pictogramme(carte_.categorie);
}

Picto LectureDeCarte::pictogramme(std::optional<CategorieDAction> categorie) {
    if (!categorie)
        return Picto::eclair;
    switch (*categorie) {
    case CategorieDAction::note:
    case CategorieDAction::noteAjout:
        return Picto::document;
    case CategorieDAction::message:
        return Picto::enveloppe;
    case CategorieDAction::agenda:
        return Picto::calendrier;
    case CategorieDAction::fichiers:
        return Picto::dossier;
    case CategorieDAction::base:
        return Picto::couches;
    case CategorieDAction::connecteur:
        return Picto::prise;
    }
    // The switch has no default, so a compiler can warn about a category left out; this return
    // covers a value outside the enumeration.
    return Picto::eclair;
}

std::pair<Role, double> LectureDeCarte::fondDeCategorie(std::optional<CategorieDAction> categorie) {
    if (!categorie)
        return {&Palette::champ, 1};
    switch (*categorie) {
    case CategorieDAction::note:
    case CategorieDAction::noteAjout:
        return {&Palette::marqueViolet, 0.25};
    case CategorieDAction::message:
        return {&Palette::destructif, 0.15};
    case CategorieDAction::agenda:
        return {&Palette::marqueBleu, 0.3};
    case CategorieDAction::fichiers:
        return {&Palette::marqueJaune, 0.3};
    case CategorieDAction::base:
        return {&Palette::marqueVert, 0.3};
    case CategorieDAction::connecteur:
        // Connectors share the background of a card without a category.
        break;
    }
    return {&Palette::champ, 1};
}

// A refusal carries no edits at all. For an approval, this takes a snapshot of the stored choices
// at the time of the call.
RetouchesDApprobation LectureDeCarte::retouches(bool approuve, bool depliee) const {
    RetouchesDApprobation r;
    if (!approuve)
        return r;
    if (const CorpsDeNote* note = noteACocher())
        r.selection = selection()->selection(note->passages);
    if (const CorpsDeMessage* m = corpsDeMessage()) {
        // An absent value tells duMessage that the field was never edited, which an empty string
        // could not express.
        const auto objet = memoire_.objets().contains(id()) ? std::optional(memoire_.objets().value(id()))
                                                            : std::nullopt;
        const auto texte = memoire_.textes().contains(id()) ? std::optional(memoire_.textes().value(id()))
                                                            : std::nullopt;
        std::tie(r.objet, r.texte) = RetouchesDApprobation::duMessage(*m, objet, texte);
    }
    // The choice counts only if the card offers it and is unfolded; a box ticked earlier and now
    // folded away is not sent.
    r.nePlusDemander = depliee && carte_.nePlusDemander.has_value() && memoire_.nePlusDemander().contains(id());
    return r;
}

// Only the four listed statuses are announced, and only when the action has a state label. For a
// failure with title T, label L and error E, the text is "T : L. E".
std::optional<QString> LectureDeCarte::annonce(const QString& statut) const {
    static const QStringList annonces = {QStringLiteral("executed"), QStringLiteral("refused"),
                                         QStringLiteral("failed"), QStringLiteral("awaiting_admin")};
    const auto libelle = action_.libelleEtat();
    if (!annonces.contains(statut) || !libelle)
        return std::nullopt;
    QString texte = titre() + QStringLiteral(" : ") + *libelle;
    if (statut == u"failed" && action_.error && !action_.error->isEmpty())
        texte += QStringLiteral(". ") + *action_.error;
    return texte;
}

// ---- Passages ----

bool LectureDeCarte::plusieursEnAttente() const {
    const CorpsDeNote* note = corpsDeNote();
    return enAttente() && note && note->passages.size() > 1;
}

// Outside ticking mode every passage counts as chosen. In ticking mode an unselectable passage
// never does, and the others follow the stored choice or, failing that, cocheParDefaut.
bool LectureDeCarte::choisi(const PassageDeCarte& p) const {
    const auto s = selection();
    if (!s)
        return true;
    if (!selectionnable(p))
        return false;
    return s->choix.value(p.operation, p.cocheParDefaut);
}

QList<PassageDeCarte> LectureDeCarte::passagesMontres() const {
    const CorpsDeNote* note = corpsDeNote();
    if (!note)
        return {};
    // Un nombre négatif, qu'aucune carte saine ne sert, vaut 0.
    const qint64 visibles = std::max<qint64>(note->visibles, 0);
    // With 5 passages, visibles at 2 and a served link text, the first 2 are returned; once the id
    // is in toutMontre, all 5 are. The size comparison also keeps first() within the range it
    // requires.
    if (note->afficherPlus && !memoire_.toutMontre().contains(id()) && visibles < note->passages.size())
        return note->passages.first(visibles);
    return note->passages;
}

// The link disappears as soon as the displayed list is complete, whether it was unfolded or was
// short enough from the start.
std::optional<QString> LectureDeCarte::lienAfficherPlus() const {
    const CorpsDeNote* note = corpsDeNote();
    if (!note || !note->afficherPlus || passagesMontres().size() >= note->passages.size())
        return std::nullopt;
    return note->afficherPlus;
}

bool LectureDeCarte::enTeteDeNote() const {
    return noteAOuvrir().has_value() || plusieursEnAttente();
}

bool LectureDeCarte::toutSelectionnerVisible() const {
    return plusieursEnAttente() && offreDesChoix();
}

// Inactive during a decision, and also when each selectable passage is already chosen, since the
// gesture would change nothing.
bool LectureDeCarte::toutSelectionnerActif() const {
    const CorpsDeNote* note = noteACocher();
    if (!note || enCours())
        return false;
    return std::any_of(note->passages.begin(), note->passages.end(),
                       [&](const PassageDeCarte& p) { return selectionnable(p) && !choisi(p); });
}

SelectionDePassages LectureDeCarte::apresToutSelectionner() const {
    SelectionDePassages s = selection().value_or(SelectionDePassages{});
    if (const CorpsDeNote* note = corpsDeNote())
        s.toutSelectionner(note->passages);
    return s;
}

// Returns a modified copy; the memory is not written here. For a passage ticked by default and
// without a stored choice, value() gives true, so false is inserted. An unselectable passage
// leaves the copy unchanged.
SelectionDePassages LectureDeCarte::apresBascule(const PassageDeCarte& p) const {
    SelectionDePassages s = memoire_.selections().value(id());
    if (selectionnable(p))
        s.choix.insert(p.operation, !s.choix.value(p.operation, p.cocheParDefaut));
    return s;
}

bool LectureDeCarte::mentionVisible(const PassageDeCarte& p) const {
    const CorpsDeNote* note = corpsDeNote();
    return note && !choisi(p) && selectionnable(p) && !note->mentionExclu.isEmpty();
}

// The excerpt comes from the first line after the change, or before it when nothing follows.
// Removed segments are skipped, and if no text remains the label does without an excerpt.
QString LectureDeCarte::libelleDeCase(const PassageDeCarte& p) {
    const QList<LigneDePassage>& lignes = !p.apres.isEmpty() ? p.apres : p.avant;
    QString texte;
    if (!lignes.isEmpty())
        for (const SegmentDeTexte& s : lignes.first().segments)
            if (s.genre != SegmentDeTexte::Genre::retrait)
                texte += s.texte;
    // 60 caractères entiers au plus.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, texte);
    // Counting grapheme boundaries avoids cutting an emoji or an accented letter in two. With 61
    // characters, fin stays at the end of the 60th and the ellipsis is added; with exactly 60 the
    // text stays whole.
    int compte = 0;
    qsizetype fin = 0;
    for (qsizetype b = graphemes.toNextBoundary(); b != -1; b = graphemes.toNextBoundary()) {
        if (++compte > 60)
            break;
        fin = b;
    }
    if (compte > 60)
        texte = texte.left(fin) + u'\u2026';
    if (texte.isEmpty())
        return QStringLiteral("Appliquer ce passage");
    return QStringLiteral("Appliquer ce passage : ") + texte;
}

// ---- Message ----

bool LectureDeCarte::objetModifiable() const {
    const CorpsDeMessage* m = corpsDeMessage();
    return enAttente() && m && m->objetModifiable;
}

bool LectureDeCarte::texteModifiable() const {
    const CorpsDeMessage* m = corpsDeMessage();
    return enAttente() && m && m->texteModifiable;
}

// An editable subject shows the user's version. Otherwise objetRepris takes precedence over the
// message's own subject.
QString LectureDeCarte::objetMontre() const {
    const CorpsDeMessage* m = corpsDeMessage();
    if (!m)
        return {};
    if (objetModifiable())
        return objetCourant().value_or(m->objet);
    return m->objetRepris.value_or(m->objet);
}

QString LectureDeCarte::texteMontre() const {
    const CorpsDeMessage* m = corpsDeMessage();
    if (!m)
        return {};
    return texteModifiable() ? texteCourant().value_or(m->texte) : m->texte;
}

// An editable subject keeps its row even when empty, so that there is somewhere to type it.
bool LectureDeCarte::rangeeObjet() const {
    const CorpsDeMessage* m = corpsDeMessage();
    return m && (m->objetRepris || !m->objet.isEmpty() || objetModifiable());
}

// ---- Décision ----

namespace DecisionDeCarte {

namespace {
// The parameters are taken by value because the coroutine outlives its caller. An exception from
// the decider is absorbed so that the busy mark is still lifted, and the memory is tested because
// it may be destroyed during the wait.
QCoro::Task<> attendre(QPointer<MemoireDesCartes> memoire, QString id, Decider decider, bool approuve,
                       RetouchesDApprobation retouches) {
    try {
        co_await decider(approuve, std::move(retouches));
    } catch (...) {
    }
    if (memoire)
        memoire->definirEnCours(id, false);
}
}  // namespace

// Returns false without calling the decider when a decision on this card is already running.
bool trancher(MemoireDesCartes& memoire, const LectureDeCarte& carte, bool approuve, bool depliee, Decider decider) {
    if (memoire.enCours().contains(carte.id()))
        return false;
    RetouchesDApprobation retouches = carte.retouches(approuve, depliee);
    // The mark must precede the launch: a decider that finishes at once lifts it immediately, and
    // setting it afterwards would leave the card busy.
    memoire.definirEnCours(carte.id(), true);
    lancerEnFond(attendre(&memoire, carte.id(), std::move(decider), approuve, std::move(retouches)));
    return true;
}

}  // namespace DecisionDeCarte

// ---- Lignes d'un passage ----

namespace DessinDeDiff {

// The type wins over the variant, which is consulted only when no type matches. A "separateur"
// line that contains segments is drawn as a paragraph, as is any unknown form.
Genre genre(const LigneDePassage& ligne) {
    const QString& type = ligne.forme.type;
    if (type == u"titre")
        return Genre::titre;
    if (type == u"puce")
        return Genre::puce;
    if (type == u"numero")
        return Genre::numero;
    if (type == u"case")
        return Genre::caseACocher;
    if (type == u"citation")
        return Genre::citation;
    if (type == u"encadre")
        return Genre::encadre;
    if (type == u"code")
        return Genre::code;
    if (ligne.forme.variante == u"separateur" && ligne.segments.isEmpty())
        return Genre::separateur;
    if (ligne.forme.variante == u"image")
        return Genre::image;
    return Genre::paragraphe;
}

// Level 1 and anything below give 17, level 2 gives 15.5, and level 3 and beyond 14.5.
double tailleDuTitre(qint64 niveau) {
    if (niveau < 2)
        return 17;
    return niveau == 2 ? 15.5 : 14.5;
}

// Each level adds 16, within 0 to 3: level 2 gives 32, level 5 is held at 48 and a negative level
// gives 0.
double decalage(qint64 niveau) {
    return 16.0 * double(std::clamp<qint64>(niveau, 0, 3));
}

// Numbering starts at 1, so 0 or a negative number is shown as "1.".
QString numero(qint64 numero) {
    return QString::number(std::max<qint64>(numero, 1)) + u'.';
}

QString signe(bool retrait) {
    return retrait ? QStringLiteral("\u2212") : QStringLiteral("+");
}

QString libelleDuSigne(bool retrait) {
    return retrait ? QStringLiteral("Avant") : QStringLiteral("Après");
}

// Joins the segments and records added and removed stretches as start and end positions in the
// joined text, end excluded. Unchanged "ab" followed by added "cd" gives "abcd" with the addition
// {2, 4}. An empty segment records no stretch.
TexteMarque texte(const LigneDePassage& ligne) {
    TexteMarque t;
    for (const SegmentDeTexte& s : ligne.segments) {
        const qsizetype debut = t.texte.size();
        t.texte += s.texte;
        if (s.texte.isEmpty())
            continue;
        if (s.genre == SegmentDeTexte::Genre::ajout)
            t.ajouts.append({debut, t.texte.size()});
        else if (s.genre == SegmentDeTexte::Genre::retrait)
            t.retraits.append({debut, t.texte.size()});
    }
    return t;
}

}  // namespace DessinDeDiff

namespace ResultatsDeTache {

QString phrase(const QString& nomDeTache) {
    return QStringLiteral("Tâche « ") + nomDeTache + QStringLiteral(" » créée.");
}

QUrl adresse(const QUrl& base, const QString& taskId) {
    if (!base.isValid() || base.isEmpty())
        return {};
    // Les caractères permis dans un chemin restent, la barre comprise.
    const QByteArray encode = QUrl::toPercentEncoding(taskId, "!$&'()*+,;=:@/");
    // The identifier is already encoded, so the address is parsed as encoded to avoid escaping it
    // twice. A "?" or "#" in it has become %3F or %23 and cannot open a query or a fragment.
    const QUrl relative = QUrl::fromEncoded("/portal/taches/" + encode, QUrl::StrictMode);
    if (!relative.isValid())
        return {};
    // The reference starts with a slash, so it replaces the whole path of the base and keeps its
    // scheme and host.
    return base.resolved(relative);
}

}  // namespace ResultatsDeTache
