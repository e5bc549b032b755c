// Ce qu'une carte d'action montre et envoie, tiré de l'action servie et de la
// mémoire des cartes : verbes et sous-titres d'une note, titre d'un message,
// carte sans description, annonces, retouches, décision unique, passages
// montrés et choisis, lignes d'un passage et adresse d'une tâche.

#include "Core/ActionsDAgent/LectureDeCarte.h"
#include "tests/commun/Attendre.h"
#include "tests/commun/LireJson.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using J = nlohmann::ordered_json;

// Serves one passage whose single "apres" line holds one unchanged segment. The operation is the
// key by which choices are stored later, so passages of one note need distinct values. The coche
// flag is what counts as long as no explicit choice exists.
J passageJ(int operation, const char* texte, bool coche = true, const char* genre = "modifie") {
    return {{"operation", operation},
            {"genre", genre},
            {"cocheParDefaut", coche},
            {"apres", J::array({{{"segments", J::array({{{"t", "egal"}, {"texte", texte}}})}}})}};
}

// Goes through JSON and the reader instead of filling the structure by hand, so every test starts
// from an action as it is really read. The entries of autres come last and replace whole top-level
// keys: a test that passes "actions" must repeat both labels, or they are gone. All actions share
// the id "a1", hence the same entries in the memory.
ActionEnAttente action(const J& carte, const char* statut = "pending", J autres = J::object()) {
    J a = {{"id", "a1"},
           {"tool", "outil"},
           {"summary", {{"title", "Résumé"}, {"details", J::array({{{"label", "Date"}, {"value", "lundi"}}})}}},
           {"status", statut},
           {"createdAt", "2026-01-01T10:00:00Z"},
           {"expiresAt", "2099-01-01T00:00:00Z"},
           {"actions", {{"approveLabel", "Oui"}, {"declineLabel", "Non"}}}};
    // A null J leaves the key out entirely, which is how a test gets an action without a served
    // card.
    if (!carte.is_null())
        a["carte"] = carte;
    for (auto& [k, v] : autres.items())
        a[k] = v;
    // The temporary string from dump() lives until the end of this statement, long enough for the
    // pointer from c_str().
    const auto lue = Tests::lire<ActionEnAttente>(a.dump().c_str());
    // EXPECT and not ASSERT, because ASSERT can only return from a void function. A failed read is
    // recorded, then the test goes on with a default action.
    EXPECT_TRUE(lue.has_value());
    return lue.value_or(ActionEnAttente{});
}

// The title is padded with spaces on purpose: the subtitles expected below start with "Budget" and
// so also check the trimming. Keys of corps overwrite the defaults, or add to them, as "visibles"
// and "afficherPlus" do.
J carteDeNote(J passages, J corps = J::object()) {
    J c = {{"genre", "note"}, {"noteId", "n1"}, {"titre", "  Budget  "}, {"passages", passages}, {"mentionExclu", "Exclu"}};
    for (auto& [k, v] : corps.items())
        c[k] = v;
    return {{"categorie", "note"}, {"titre", "Modifier la note"}, {"nePlusDemander", "Ne plus demander"},
            {"corps", c}};
}

// The body starts with its genre alone, so passing {} gives a message with neither subject nor
// text. The card title is the bare "Envoyer", which lets a test tell it from a title composed with
// the subject.
J carteDeMessage(J corps) {
    J c = {{"genre", "message"}};
    for (auto& [k, v] : corps.items())
        c[k] = v;
    return {{"categorie", "message"}, {"titre", "Envoyer"}, {"verbe", "Envoyer"}, {"verbeCourt", "Envoyer"},
            {"corps", c}};
}

}  // namespace

TEST(MemoireDesCartes, chaqueBasculeEstUneEcriture) {
    MemoireDesCartes m;
    EXPECT_TRUE(m.repliees().isEmpty() && m.selections().isEmpty() && m.objets().isEmpty() && m.textes().isEmpty() &&
                m.nePlusDemander().isEmpty() && m.toutMontre().isEmpty() && m.enCours().isEmpty());
    int signaux = 0;
    // Without a context object the lambda runs directly inside the emission, so the counter can be
    // read without turning the event loop.
    QObject::connect(&m, &MemoireDesCartes::changee, [&] { ++signaux; });
    m.basculerRepli(u"a"_qs);
    EXPECT_TRUE(m.repliees().contains(u"a"_qs));
    // Toggling back is a write too: two folds and one "ne plus demander" make the three signals
    // expected at the end.
    m.basculerRepli(u"a"_qs);
    EXPECT_FALSE(m.repliees().contains(u"a"_qs));
    m.basculerNePlusDemander(u"a"_qs);
    EXPECT_TRUE(m.nePlusDemander().contains(u"a"_qs));
    EXPECT_EQ(signaux, 3);
}

// The folded verb carries its count in brackets; the unfolded one says "n sur 3" and drops the
// count once everything is kept. "retenu" agrees with the number, and with nothing kept both verbs
// are bare and applying is barred.
TEST(LectureDeCarte, verbesEtSousTitresDUneNoteSelonLesPassagesRetenus) {
    struct Cas {
        const char* nom;
        QList<bool> choix;  // sur les trois passages
        QString replie, deplie, finDuSousTitre;
        bool peutAppliquer;
    };
    const Cas cas[] = {
        {"deux sur trois", {true, true, false}, u"Appliquer (2)"_qs, u"Appliquer 2 sur 3"_qs, u"2 sur 3 retenus"_qs,
         true},
        {"un sur trois", {false, true, false}, u"Appliquer (1)"_qs, u"Appliquer 1 sur 3"_qs, u"1 sur 3 retenu"_qs, true},
        {"les trois", {true, true, true}, u"Appliquer (3)"_qs, u"Appliquer"_qs, u"3 passages"_qs, true},
        {"aucun", {false, false, false}, u"Appliquer"_qs, u"Appliquer"_qs, u"Aucun passage retenu"_qs, false},
    };
    // The third passage is unchecked by default, so the case that keeps all three also shows an
    // explicit choice overriding the default.
    const ActionEnAttente a =
        action(carteDeNote(J::array({passageJ(1, "Un"), passageJ(2, "Deux"), passageJ(3, "Trois", false)})));
    for (const Cas& c : cas) {
        MemoireDesCartes m;
        SelectionDePassages s;
        for (int i = 0; i < 3; ++i)
            s.choix.insert(i + 1, c.choix[i]);
        m.definirSelection(a.id, s);
        const LectureDeCarte l(a, m);
        EXPECT_EQ(l.verbe(true), c.replie) << c.nom;
        EXPECT_EQ(l.verbe(false), c.deplie) << c.nom;
        EXPECT_EQ(l.sousTitre(), u"Budget \u00B7 "_qs + c.finDuSousTitre) << c.nom;
        EXPECT_EQ(l.peutAppliquer(), c.peutAppliquer) << c.nom;
    }
    // Sans choix explicite : chaque passage suit son défaut (le troisième ne l'est pas).
    MemoireDesCartes m;
    EXPECT_EQ(LectureDeCarte(a, m).verbe(false), u"Appliquer 2 sur 3"_qs);
    // Décidée : plus de choix, le sous-titre et les verbes servis reviennent.
    const LectureDeCarte decidee(action(carteDeNote(J::array({passageJ(1, "Un")})), "executed"), m);
    // A decided note is reported as a null pointer and its subtitle as an empty optional, so
    // callers must test both before use.
    EXPECT_EQ(decidee.noteACocher(), nullptr);
    EXPECT_EQ(decidee.sousTitre(), std::nullopt);
    EXPECT_TRUE(decidee.choisi(std::get<CorpsDeNote>(decidee.carte().corps).passages[0]));
}

// Both passages are of genre "change". Even after everything has been selected, the count of kept
// passages stays at zero and the card can't be applied.
TEST(LectureDeCarte, desPassagesQuiNeChangentQueLaFormeNeComptentJamais) {
    const ActionEnAttente a =
        action(carteDeNote(J::array({passageJ(1, "Un", true, "change"), passageJ(2, "Deux", true, "change")})));
    MemoireDesCartes m;
    SelectionDePassages s;
    s.toutSelectionner(std::get<CorpsDeNote>(a.carteAffichee().corps).passages);
    m.definirSelection(a.id, s);
    const LectureDeCarte l(a, m);
    EXPECT_FALSE(l.peutAppliquer());
    EXPECT_TRUE(l.sousTitre()->endsWith(u"Aucun passage retenu"_qs));
    EXPECT_FALSE(l.toutSelectionnerActif()) << "aucun passage sélectionnable ne reste à cocher";
    // The "Exclu" mention is for a passage the user left out. This one can't be chosen at all, so
    // it stays without the mention although it isn't kept.
    EXPECT_FALSE(l.mentionVisible(std::get<CorpsDeNote>(a.carteAffichee().corps).passages[0]));
}

// The title follows the subject being typed, with runs of white space reduced to one space and the
// ends trimmed. A typed subject that is empty or blank gives "Envoyer un message"; it doesn't
// bring the served subject back.
TEST(LectureDeCarte, leTitreEtLeTexteDUnMessage) {
    const ActionEnAttente a = action(carteDeMessage({{"objet", "Servi"}, {"texte", "Bonjour"},
                                                     {"objetModifiable", true}, {"texteModifiable", true}}));
    struct Cas {
        QString objet;
        QString titre;
    };
    const Cas cas[] = {
        {u"  Réunion   de \t lundi "_qs, u"Envoyer « Réunion de lundi »"_qs},
        {QString(), u"Envoyer un message"_qs},
        {u" \n "_qs, u"Envoyer un message"_qs},
    };
    for (const Cas& c : cas) {
        MemoireDesCartes m;
        m.definirObjet(a.id, c.objet);
        EXPECT_EQ(LectureDeCarte(a, m).titre(), c.titre) << c.objet.toStdString();
    }
    MemoireDesCartes m;
    // With no subject in the memory the served one is used. That differs from the null QString
    // stored in the loop, which counts as a subject the user has cleared.
    EXPECT_EQ(LectureDeCarte(a, m).titre(), u"Envoyer « Servi »"_qs);
    m.definirTexte(a.id, u" \n\t \n"_qs);
    // A text made only of white space blocks sending. One visible character is enough to allow it,
    // and the text then leaves exactly as typed, with its leading space and line break.
    EXPECT_FALSE(LectureDeCarte(a, m).peutAppliquer());
    m.definirTexte(a.id, u" \nx"_qs);
    EXPECT_TRUE(LectureDeCarte(a, m).peutAppliquer());
    // Seuls les champs modifiables et changés partent.
    m.definirObjet(a.id, u"Servi"_qs);
    // The subject typed is equal to the served one, so it is left out although it is editable;
    // only the text differs and goes out.
    const auto r = LectureDeCarte(a, m).retouches(true, true);
    EXPECT_EQ(r.objet, std::nullopt);
    EXPECT_EQ(r.texte, u" \nx"_qs);
    // Décidé : les valeurs servies reviennent, plus de titre d'envoi.
    const ActionEnAttente envoye = action(carteDeMessage({{"objet", "Servi"}, {"texte", "Bonjour"},
                                                          {"objetModifiable", true}, {"texteModifiable", true}}),
                                          "executed");
    // The memory still holds a typed text under this same id. The "executed" status alone makes
    // the reading ignore it and turn the text read-only.
    const LectureDeCarte apres(envoye, m);
    EXPECT_EQ(apres.titre(), u"Envoyer"_qs);
    EXPECT_EQ(apres.objetMontre(), u"Servi"_qs);
    EXPECT_EQ(apres.texteMontre(), u"Bonjour"_qs);
    EXPECT_FALSE(apres.texteModifiable());
}

TEST(LectureDeCarte, laRangeeObjetDUnMessage) {
    struct Cas {
        J corps;
        bool rangee;
    };
    // The row shows as soon as one of three things holds: a subject that isn't empty, an editable
    // subject, or a subject taken over in "objetRepris". Only the first case has none of them.
    const Cas cas[] = {
        {{{"objet", ""}}, false},
        {{{"objet", ""}, {"objetModifiable", true}}, true},
        {{{"objet", "Sujet"}}, true},
        {{{"objet", ""}, {"objetRepris", "Repris"}}, true},
    };
    for (const Cas& c : cas) {
        MemoireDesCartes m;
        EXPECT_EQ(LectureDeCarte(action(carteDeMessage(c.corps)), m).rangeeObjet(), c.rangee) << c.corps.dump();
    }
}

TEST(LectureDeCarte, uneActionSansCarteServieSeLitDansSonResume) {
    MemoireDesCartes m;
    // J() is null, so no "carte" key is served: the title and the lines come from "summary", the
    // labels from "actions". There is one approval label, hence the same verb folded and unfolded.
    const LectureDeCarte l(action(J()), m);
    EXPECT_EQ(l.titre(), u"Résumé"_qs);
    EXPECT_EQ(l.libelleDeRefus(), u"Non"_qs);
    EXPECT_EQ(l.verbe(true), u"Oui"_qs);
    EXPECT_EQ(l.verbe(false), u"Oui"_qs);
    EXPECT_EQ(l.pictogramme(), Picto::eclair);
    // ASSERT stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(l.lignes(), nullptr);
    EXPECT_EQ(*l.lignes(), (QList<LigneDeCarte>{{u"Date"_qs, u"lundi"_qs}}));
    // Servie, la carte refuse par « Refuser ».
    EXPECT_EQ(LectureDeCarte(action(carteDeMessage({})), m).libelleDeRefus(), u"Refuser"_qs);
}

// An announcement is the card title followed by the outcome. A failure adds the served error after
// a full stop, and an empty error adds nothing, not even the full stop. Statuses that call for no
// announcement give an empty optional, not an empty string.
TEST(LectureDeCarte, lesAnnoncesDUnNouvelEtat) {
    struct Cas {
        const char* statut;
        J autres;
        std::optional<QString> annonce;
    };
    const Cas cas[] = {
        {"executed", J::object(), u"Titre : Appliqué"_qs},
        {"refused", J::object(), u"Titre : Refusé"_qs},
        {"failed", {{"error", "Le service a refusé."}}, u"Titre : Échec. Le service a refusé."_qs},
        {"failed", {{"error", ""}}, u"Titre : Échec"_qs},
        {"awaiting_admin", J::object(), u"Titre : En attente d'un administrateur"_qs},
        {"approved", J::object(), std::nullopt},
        {"executing", J::object(), std::nullopt},
        {"expired", J::object(), std::nullopt},
        {"pending", J::object(), std::nullopt},
    };
    for (const Cas& c : cas) {
        MemoireDesCartes m;
        const LectureDeCarte l(action({{"titre", "Titre"}}, c.statut, c.autres), m);
        EXPECT_EQ(l.annonce(QString::fromUtf8(c.statut)), c.annonce) << c.statut;
    }
}

TEST(LectureDeCarte, leLienDEditionEtLErreurVisible) {
    MemoireDesCartes m;
    // Replaces the whole "actions" object, so the two labels are repeated beside the link.
    const J lien = {{"actions", {{"approveLabel", "Oui"}, {"declineLabel", "Non"}, {"editHref", "/notes/n1"}}}};
    // Only the address is served; the label "Modifier" comes from the reading itself. The same
    // link disappears once the action is decided.
    EXPECT_EQ(LectureDeCarte(action({{"titre", "T"}}, "pending", lien), m).lienDEdition(),
              (LienDEdition{u"Modifier"_qs, u"/notes/n1"_qs}));
    EXPECT_EQ(LectureDeCarte(action({{"titre", "T"}}, "executed", lien), m).lienDEdition(), std::nullopt);
    struct Cas {
        const char* statut;
        bool visible;
    };
    for (const Cas c : {Cas{"pending", true}, Cas{"failed", true}, Cas{"executed", false}, Cas{"refused", false}}) {
        // The same error is served in all four cases, so the status alone decides whether it
        // shows. The card keeps a body even where the error is hidden.
        const LectureDeCarte l(action({{"titre", "T"}}, c.statut, {{"error", "Panne"}}), m);
        EXPECT_EQ(l.erreurVisible().has_value(), c.visible) << c.statut;
        EXPECT_TRUE(l.aUnCorps()) << c.statut;
    }
    // Décidée, sans lignes, avertissement, erreur ni libellé : pas de corps, pas de pli.
    EXPECT_FALSE(LectureDeCarte(action({{"titre", "T"}}, "autre"), m).aUnCorps());
    // The same bare card as just above: only the status differs, and "expired" is enough to give
    // it a body.
    EXPECT_TRUE(LectureDeCarte(action({{"titre", "T"}}, "expired"), m).aUnCorps());
}

TEST(LectureDeCarte, lesRetouchesDUneDecision) {
    // Served in the order 3, 1, 2, so that the selection sent can be seen to follow the operation
    // numbers and not the display order. With no stored choice the defaults apply, which leaves 2
    // out.
    const ActionEnAttente a =
        action(carteDeNote(J::array({passageJ(3, "Trois"), passageJ(1, "Un"), passageJ(2, "Deux", false)})));
    MemoireDesCartes m;
    m.basculerNePlusDemander(a.id);
    const LectureDeCarte l(a, m);
    // The first argument says whether the action is approved, the second whether the card is
    // unfolded.
    const auto deplie = l.retouches(true, true);
    EXPECT_EQ(deplie.selection, (QList<qint64>{1, 3})) << "croissants, le passage non coché exclu";
    EXPECT_TRUE(deplie.nePlusDemander);
    // Pliée : la même sélection, mais la case cachée ne part pas.
    const auto replie = l.retouches(true, false);
    EXPECT_EQ(replie.selection, deplie.selection);
    EXPECT_FALSE(replie.nePlusDemander);
    // The box is ticked and two passages are kept, yet the result equals a default-built value.
    EXPECT_EQ(l.retouches(false, true), RetouchesDApprobation{}) << "un refus ne porte rien";
}

// While a decision runs, the action's id stays in enCours and trancher answers false without
// calling the decider. The id must leave enCours when the decision ends, even by an exception, or
// the card could never be decided again.
TEST(DecisionDeCarte, uneSeuleDecisionEnVolMemeApresUnEchec) {
    const ActionEnAttente a = action(carteDeMessage({}));
    MemoireDesCartes m;
    int appels = 0;
    bool finir = false;
    // The captures refer to locals of the test, so a decision has to be over before the test
    // returns.
    const auto decider = [&](bool, RetouchesDApprobation) -> QCoro::Task<> {
        ++appels;
        // Suspends on a timer, which hands control back to the test and keeps the decision in
        // flight until finir changes.
        while (!finir)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        throw std::runtime_error("panne");
    };
    EXPECT_TRUE(DecisionDeCarte::trancher(m, LectureDeCarte(a, m), true, true, decider));
    EXPECT_TRUE(m.enCours().contains(a.id));
    // Neither a second approval nor a refusal gets through while the first is in flight; the call
    // count of 1 checked below confirms that the decider wasn't reached.
    EXPECT_FALSE(DecisionDeCarte::trancher(m, LectureDeCarte(a, m), true, true, decider));
    EXPECT_FALSE(DecisionDeCarte::trancher(m, LectureDeCarte(a, m), false, true, decider));
    finir = true;
    // The decision resumes on a timer, so its end has to be waited for and can't be read right
    // after finir changes.
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.enCours().contains(a.id); }));
    EXPECT_EQ(appels, 1);
    // Les boutons reviennent : une nouvelle décision part.
    EXPECT_TRUE(DecisionDeCarte::trancher(m, LectureDeCarte(a, m), false, true, decider));
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.enCours().contains(a.id); }));
    EXPECT_EQ(appels, 2);
}

// "Tout sélectionner" is active only when a selectable passage is unchecked and no decision is in
// flight. Here both passages start checked, so it is visible but inactive.
TEST(LectureDeCarte, toutSelectionnerEtLaDecisionEnVol) {
    const ActionEnAttente a = action(carteDeNote(J::array({passageJ(1, "Un"), passageJ(2, "Deux")})));
    MemoireDesCartes m;
    // Copied by value, so the passages stay usable whatever carteAffichee returns.
    const auto corps = std::get<CorpsDeNote>(a.carteAffichee().corps);
    EXPECT_TRUE(LectureDeCarte(a, m).toutSelectionnerVisible());
    EXPECT_FALSE(LectureDeCarte(a, m).toutSelectionnerActif());
    // apresBascule hands back the new selection, and it takes effect once definirSelection stores
    // it. Each check then builds a new reading on the memory as it stands.
    m.definirSelection(a.id, LectureDeCarte(a, m).apresBascule(corps.passages[1]));
    EXPECT_FALSE(LectureDeCarte(a, m).choisi(corps.passages[1]));
    EXPECT_TRUE(LectureDeCarte(a, m).mentionVisible(corps.passages[1]));
    EXPECT_TRUE(LectureDeCarte(a, m).toutSelectionnerActif());
    // The selection doesn't change here; the flight alone turns the button off, and ending it
    // would turn it on again.
    m.definirEnCours(a.id, true);
    EXPECT_FALSE(LectureDeCarte(a, m).toutSelectionnerActif());
    m.definirEnCours(a.id, false);
    m.definirSelection(a.id, LectureDeCarte(a, m).apresToutSelectionner());
    EXPECT_FALSE(LectureDeCarte(a, m).toutSelectionnerActif());
    EXPECT_EQ(LectureDeCarte(a, m).retenus(), 2);
    // Un seul passage : pas de « Tout sélectionner » ; la note ouverte à côté : pas d'en-tête.
    const ActionEnAttente seul = action(carteDeNote(J::array({passageJ(1, "Un")})));
    // The card's note is "n1": its header would repeat the note already open, so it goes. With
    // "n2" open it shows, provided the last argument says the note can be opened.
    EXPECT_FALSE(LectureDeCarte(seul, m, u"n1"_qs, true).enTeteDeNote());
    EXPECT_TRUE(LectureDeCarte(seul, m, u"n2"_qs, true).enTeteDeNote());
    EXPECT_FALSE(LectureDeCarte(seul, m, u"n2"_qs, false).enTeteDeNote()) << "sans action pour ouvrir la note";
}

// "visibles" limits the list only if a text for the link is served too; otherwise the rest would
// be out of reach, and all five show. A limit of five or six hides nothing, so there is no link. A
// limit of -3 counts as zero: no passage, but the link remains.
TEST(LectureDeCarte, lesPassagesMontres) {
    J cinq = J::array();
    for (int i = 0; i < 5; ++i)
        cinq.push_back(passageJ(i, "P"));
    struct Cas {
        const char* nom;
        J corps;
        qsizetype montres;
        bool lien;
    };
    const Cas cas[] = {
        {"deux visibles et le lien", {{"visibles", 2}, {"afficherPlus", "Voir 3 de plus"}}, 2, true},
        {"sans lien, tout", {{"visibles", 2}}, 5, false},
        {"cinq visibles", {{"visibles", 5}, {"afficherPlus", "Voir"}}, 5, false},
        {"six visibles", {{"visibles", 6}, {"afficherPlus", "Voir"}}, 5, false},
        {"négatif", {{"visibles", -3}, {"afficherPlus", "Voir"}}, 0, true},
    };
    for (const Cas& c : cas) {
        MemoireDesCartes m;
        const ActionEnAttente a = action(carteDeNote(cinq, c.corps));
        EXPECT_EQ(LectureDeCarte(a, m).passagesMontres().size(), c.montres) << c.nom;
        EXPECT_EQ(LectureDeCarte(a, m).lienAfficherPlus().has_value(), c.lien) << c.nom;
        // Lifts the limit for this action: all five passages show and the link goes, whatever
        // "visibles" says.
        m.montrerTout(a.id);
        EXPECT_EQ(LectureDeCarte(a, m).passagesMontres().size(), 5) << c.nom;
        EXPECT_FALSE(LectureDeCarte(a, m).lienAfficherPlus().has_value()) << c.nom;
    }
}

// The label quotes up to sixty characters as a reader sees them, then an ellipsis. In the emoji
// case, 59 letters and a thumb with its skin tone make sixty, although that thumb takes four
// UTF-16 units; the second thumb is cut and neither is split.
TEST(LectureDeCarte, leLibelleDeLaCaseDUnPassage) {
    const QString soixante = QString(60, u'a');
    struct Cas {
        const char* nom;
        J passage;
        QString libelle;
    };
    const auto ligne = [](J segments) { return J::array({{{"segments", segments}}}); };
    // The text comes from "apres", or from "avant" when there is no "apres", and always without
    // its removed segments: "Le ", "vieux " and "neuf" give "Le neuf". If nothing is left, the
    // label also loses its colon.
    const Cas cas[] = {
        {"soixante caractères", {{"operation", 1}, {"apres", ligne(J::array({{{"t", "egal"}, {"texte", soixante.toStdString()}}}))}},
         u"Appliquer ce passage : "_qs + soixante},
        {"soixante et un", {{"operation", 1}, {"apres", ligne(J::array({{{"t", "egal"}, {"texte", (soixante + u"b"_qs).toStdString()}}}))}},
         u"Appliquer ce passage : "_qs + soixante + u"\u2026"_qs},
        {"sans lignes", {{"operation", 1}}, u"Appliquer ce passage"_qs},
        {"que des retraits",
         {{"operation", 1}, {"apres", ligne(J::array({{{"t", "retrait"}, {"texte", "parti"}}}))}},
         u"Appliquer ce passage"_qs},
        {"avant, sans ses retraits",
         {{"operation", 1},
          {"avant", ligne(J::array({{{"t", "egal"}, {"texte", "Le "}}, {{"t", "retrait"}, {"texte", "vieux "}},
                                    {{"t", "ajout"}, {"texte", "neuf"}}}))}},
         u"Appliquer ce passage : Le neuf"_qs},
        {"émojis entiers", {{"operation", 1}, {"apres", ligne(J::array({{{"t", "egal"}, {"texte", (QString(59, u'a') + u"👍🏽👍"_qs).toStdString()}}}))}},
         u"Appliquer ce passage : "_qs + QString(59, u'a') + u"👍🏽\u2026"_qs},
    };
    for (const Cas& c : cas) {
        const auto a = action(carteDeNote(J::array({c.passage})));
        EXPECT_EQ(LectureDeCarte::libelleDeCase(std::get<CorpsDeNote>(a.carteAffichee().corps).passages[0]),
                  c.libelle)
            << c.nom;
    }
}

// A known type wins over the variant, so a title with the variant "image" stays a title. The type
// is case-sensitive: "Titre" falls back to a paragraph. The variant counts for an unknown type,
// and "separateur" holds only for a line without text, so that no text is lost behind a rule.
TEST(DessinDeDiff, laFormeDesLignes) {
    using G = DessinDeDiff::Genre;
    struct Cas {
        J forme;
        J segments;
        G genre;
    };
    const J mot = J::array({{{"t", "egal"}, {"texte", "mot"}}});
    const Cas cas[] = {
        {{{"type", "titre"}, {"variante", "image"}}, mot, G::titre},
        {{{"type", "Titre"}}, mot, G::paragraphe},
        {{{"type", "puce"}}, mot, G::puce},
        {{{"type", "numero"}}, mot, G::numero},
        {{{"type", "case"}}, mot, G::caseACocher},
        {{{"type", "citation"}}, mot, G::citation},
        {{{"type", "encadre"}}, mot, G::encadre},
        {{{"type", "code"}}, mot, G::code},
        {{{"type", "autre"}, {"variante", "separateur"}}, J::array(), G::separateur},
        {{{"type", "autre"}, {"variante", "separateur"}}, mot, G::paragraphe},
        {{{"type", "autre"}, {"variante", "image"}}, mot, G::image},
        {{{"type", "autre"}, {"variante", ""}}, mot, G::paragraphe},
    };
    for (const Cas& c : cas) {
        const J a = J::array({{{"operation", 1}, {"apres", J::array({{{"forme", c.forme}, {"segments", c.segments}}})}}});
        const auto lue = action(carteDeNote(a));
        const CarteDAction carte = lue.carteAffichee();
        const LigneDePassage ligne = std::get<CorpsDeNote>(carte.corps).passages[0].apres[0];
        EXPECT_EQ(DessinDeDiff::genre(ligne), c.genre) << c.forme.dump();
    }
    // Level 0 is drawn like level 1.
    EXPECT_EQ(DessinDeDiff::tailleDuTitre(0), 17);
    EXPECT_EQ(DessinDeDiff::tailleDuTitre(1), 17);
    EXPECT_EQ(DessinDeDiff::tailleDuTitre(2), 15.5);
    EXPECT_EQ(DessinDeDiff::tailleDuTitre(3), 14.5);
    // Each level adds 16, from zero up to three levels: level 5 gives 48 and not 80, and a
    // negative level gives no indent.
    EXPECT_EQ(DessinDeDiff::decalage(-1), 0);
    EXPECT_EQ(DessinDeDiff::decalage(2), 32);
    EXPECT_EQ(DessinDeDiff::decalage(5), 48);
    // Numbers below 1 are shown as 1.
    EXPECT_EQ(DessinDeDiff::numero(0), u"1."_qs);
    EXPECT_EQ(DessinDeDiff::numero(-4), u"1."_qs);
    EXPECT_EQ(DessinDeDiff::numero(12), u"12."_qs);
    // This is the real minus sign, U+2212, and not the keyboard hyphen.
    EXPECT_EQ(DessinDeDiff::signe(true), u"\u2212"_qs);
    EXPECT_EQ(DessinDeDiff::libelleDuSigne(false), u"Après"_qs);
}

TEST(DessinDeDiff, lesSegmentsSeJoignentSansRienEntreEux) {
    LigneDePassage l;
    using S = SegmentDeTexte::Genre;
    l.segments = {{S::egal, u"Le "_qs}, {S::retrait, u"vieux"_qs}, {S::ajout, u"neuf"_qs}, {S::egal, u" toit"_qs}};
    const auto t = DessinDeDiff::texte(l);
    EXPECT_EQ(t.texte, u"Le vieuxneuf toit"_qs);
    // Ranges are a start and an excluded end, counted in the joined text: "Le " takes 0 to 3,
    // "vieux" 3 to 8 and "neuf" 8 to 12. A separator between segments would shift every range
    // after it.
    EXPECT_EQ(t.retraits, (QList<std::pair<qsizetype, qsizetype>>{{3, 8}}));
    EXPECT_EQ(t.ajouts, (QList<std::pair<qsizetype, qsizetype>>{{8, 12}}));
}

TEST(ResultatsDeTache, laPageDeLaTacheEtSaPhrase) {
    const QUrl base(u"http://127.0.0.1:8123/api"_qs);
    // The path of the base, "/api", is replaced and not extended. A space in the id is encoded,
    // while a slash is kept as it is.
    EXPECT_EQ(ResultatsDeTache::adresse(base, u"t 1/2"_qs).toString(QUrl::FullyEncoded),
              u"http://127.0.0.1:8123/portal/taches/t%201/2"_qs);
    // Left bare, "?" and "#" would begin a query or a fragment and cut the id short; "%" would
    // read as the start of an escape.
    EXPECT_EQ(ResultatsDeTache::adresse(base, u"a?b#c%"_qs).toString(QUrl::FullyEncoded),
              u"http://127.0.0.1:8123/portal/taches/a%3Fb%23c%25"_qs);
    EXPECT_TRUE(ResultatsDeTache::adresse(QUrl(), u"t1"_qs).isEmpty());
    // The title goes in untouched, even when it has quotation marks of its own.
    EXPECT_EQ(ResultatsDeTache::phrase(u"« Relire » \"vite\""_qs), u"Tâche « « Relire » \"vite\" » créée."_qs);
}
