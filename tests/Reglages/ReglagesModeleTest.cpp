// L'écran « Réglages » sans écran : ses textes tirés du démarrage et du
// profil, ses rangées, la carte d'empreinte, et sa lecture contre la doublure
// (trois requêtes, dont deux facultatives ; l'échec avant et après un
// contenu ; une lecture neuve qui interrompt l'ancienne ; l'écran quitté).

#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/ReglagesModele.h"
#include "Core/Reglages/UsageModele.h"
#include "tests/Session/BancSession.h"

#include <cmath>
#include <limits>

using J = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {

// Checks the texts and rows that Reglages derives from a Boot, a Profil and a usage reading, then
// runs ReglagesModele and UsageModele against a local test server. The first three tests call
// plain functions on values built in memory. The later ones share a connected fixture: a test
// scripts a reply, starts a reading, waits for it and looks at etat() and at the shared toast. A
// scripted reply serves one request, after which the server answers from the deposited data again,
// so the order of scripts and readings matters.
Boot demarrage(QString role) {
    Boot b;
    b.org.role = std::move(role);
    return b;
}

QStringList titres(const QList<Reglages::Rangee>& l) {
    QStringList t;
    for (const auto& r : l)
        t << r.titre;
    return t;
}

}  // namespace

TEST(Reglages_, lesTextesDuProfilEtDuDemarrage) {
    struct Cas {
        std::optional<QString> role;
        QString attendu;
    };
    // Role codes are matched exactly: "Owner" with a capital gets the dash of an unknown role, the
    // same dash as when there is no Boot at all.
    for (const Cas& c : {Cas{u"owner"_qs, u"propriétaire"_qs}, Cas{u"admin"_qs, u"administrateur"_qs},
                         Cas{u"member"_qs, u"contributeur"_qs}, Cas{u"consumer"_qs, u"membre"_qs},
                         Cas{u"Owner"_qs, u"—"_qs}, Cas{std::nullopt, u"—"_qs}}) {
        // Keeps two cases apart, a Boot whose role is unknown and no Boot, although both must end
        // in the same text.
        const std::optional<Boot> b = c.role ? std::optional(demarrage(*c.role)) : std::nullopt;
        EXPECT_EQ(Reglages::role(b), c.attendu) << c.role.value_or(u"sans démarrage"_qs).toStdString();
    }
    // The two halves of the subtitle fall back separately: a missing space name becomes "Espace"
    // and a missing role becomes the dash, with the separator kept between them.
    EXPECT_EQ(Reglages::sousTitre(u"Atelier"_qs, demarrage(u"admin"_qs)), u"Atelier · administrateur"_qs);
    EXPECT_EQ(Reglages::sousTitre(std::nullopt, std::nullopt), u"Espace · —"_qs);

    Profil p;
    p.email = u"zoe@example.org"_qs;
    // The first name is in lower case here, yet the initials expected below are capitals.
    p.prenom = u"zoé"_qs;
    p.nom = u"Martin"_qs;
    p.nomComplet = u"Zoé Martin"_qs;
    EXPECT_EQ(Reglages::nom(&p), u"Zoé Martin"_qs);
    EXPECT_EQ(Reglages::initiales(&p), u"ZM"_qs);
    // With the three name fields empty, the email is what remains: shown whole as the name, and
    // reduced to one capital letter for the initials. A null profile is accepted too and has its
    // own texts.
    p.nomComplet.clear();
    p.prenom.clear();
    p.nom.clear();
    EXPECT_EQ(Reglages::nom(&p), u"zoe@example.org"_qs);
    EXPECT_EQ(Reglages::initiales(&p), u"Z"_qs);
    EXPECT_EQ(Reglages::nom(nullptr), u"Mon profil"_qs);
    EXPECT_EQ(Reglages::initiales(nullptr), u"?"_qs);

    // La personnalité par défaut : trouvée, absente de la liste, sans défaut, sans démarrage.
    Boot b = demarrage(u"member"_qs);
    Personality juriste;
    juriste.id = u"p2"_qs;
    juriste.name = u"Juriste"_qs;
    b.personalities = {juriste};
    b.defaultPersonalityId = u"p2"_qs;
    EXPECT_EQ(Reglages::nomPersonnalite(b), u"Juriste"_qs);
    // An id that matches no personality in the list reads as having no default; the raw id must
    // not reach the screen.
    b.defaultPersonalityId = u"p9"_qs;
    EXPECT_EQ(Reglages::nomPersonnalite(b), u"Aucune"_qs);
    b.defaultPersonalityId.reset();
    EXPECT_EQ(Reglages::nomPersonnalite(b), u"Aucune"_qs);
    EXPECT_EQ(Reglages::nomPersonnalite(std::nullopt), u"Aucune"_qs);

    // Souveraineté : le texte servi, sinon la phrase fixe (servi vide compris).
    b.hebergement = HebergementServi{u"Hébergé à Roubaix."_qs, {}};
    EXPECT_EQ(Reglages::souverainete(b), u"Hébergé à Roubaix."_qs);
    b.hebergement = HebergementServi{};
    EXPECT_EQ(Reglages::souverainete(b), u"Vos données sont hébergées en France."_qs);
    EXPECT_EQ(Reglages::souverainete(std::nullopt), u"Vos données sont hébergées en France."_qs);

    // La valeur de « Apparence » : le libellé du thème choisi, rien quand aucun ne porte sa clé.
    ThemeServi foret = ThemeServi::integre();
    foret.key = u"foret"_qs;
    foret.label = u"Forêt"_qs;
    // The theme is found by its key and shown by its label. With no match the result is nullopt
    // rather than an empty text, so a row can tell that it has no value to show.
    EXPECT_EQ(Reglages::valeurApparence({ThemeServi::integre(), foret}, u"foret"_qs), u"Forêt"_qs);
    EXPECT_EQ(Reglages::valeurApparence({foret}, u"ocean"_qs), std::nullopt);
}

TEST(Reglages_, lesRangeesSelonLeDemarrage) {
    const QStringList toujours = {u"Apparence"_qs, u"Personnalité"_qs, u"Mes préférences"_qs,
                                  u"Prestataires d'IA"_qs, u"Mesure d'usage"_qs};
    struct Cas {
        const char* nom;
        std::optional<bool> memoire;  // absent : pas de démarrage
        // Three states, copied as they are into mcpEnabled: absent and false both hide the row,
        // and true shows it.
        std::optional<bool> mcp;
        QStringList attendu;
    };
    QStringList avecLesDeux = toujours;
    // The order of the two insertions counts. Memory goes in at 3 and pushes the providers row to
    // 4, then the connection row goes in at 4, just before it. Inserted first at 4, the connection
    // row would land after the providers.
    avecLesDeux.insert(3, u"Ma mémoire"_qs);
    avecLesDeux.insert(4, u"Connecter à Claude / ChatGPT"_qs);
    QStringList memoireSeule = toujours;
    memoireSeule.insert(3, u"Ma mémoire"_qs);
    for (const Cas& c : {Cas{"sans démarrage", std::nullopt, std::nullopt, toujours},
                         Cas{"les deux", true, true, avecLesDeux}, Cas{"mcp absent", true, std::nullopt, memoireSeule},
                         Cas{"mcp faux", true, false, memoireSeule}, Cas{"mémoire fausse", false, std::nullopt, toujours}}) {
        std::optional<Boot> b;
        // Without a memory value no Boot is built, and the mcp value of that case is not looked
        // at.
        if (c.memoire) {
            b = demarrage(u"member"_qs);
            b->memoryEnabled = *c.memoire;
            b->mcpEnabled = c.mcp;
        }
        // The theme list is empty, so "clair" finds no label and the first row has no value. The
        // optional rows enter from index 3 on, which is why indexes 0 to 2 can be checked alike in
        // the five cases.
        const auto l = Reglages::rangees(b, {}, u"clair"_qs);
        EXPECT_EQ(titres(l), c.attendu) << c.nom;
        // « Mes préférences » montre « Consignes » ; « Personnalité » la personnalité ; « Apparence » rien ici.
        EXPECT_EQ(l[2].valeur, u"Consignes"_qs);
        EXPECT_EQ(l[2].destination, DestinationReglage::preferences);
        EXPECT_EQ(l[1].valeur, u"Aucune"_qs);
        EXPECT_EQ(l[0].valeur, std::nullopt);
    }
    // The same word follows "reglage:" in the row name that the view tests look up.
    EXPECT_EQ(Reglages::cle(DestinationReglage::personnalites), u"personnalites"_qs);
}

TEST(Reglages_, laCarteDEmpreinte) {
    // Sans relevé : trois tirets et la phrase d'indisponibilité.
    const auto rien = Reglages::chiffres(std::nullopt);
    // Asserted rather than expected, because the indexes below would run past a shorter list.
    ASSERT_EQ(rien.size(), 3);
    for (const auto& c : rien)
        EXPECT_EQ(c.valeur, u"—"_qs);
    EXPECT_EQ(rien[0].libelle, u"CO₂ cumulés"_qs);
    EXPECT_EQ(rien[1].libelle, u"requêtes"_qs);
    EXPECT_EQ(rien[2].libelle, u"coût"_qs);
    EXPECT_EQ(Reglages::equivalence(std::nullopt), u"Compteur indisponible pour l'instant."_qs);

    // The fields are requests, grams of CO₂ and euros, while the card shows CO₂ first, then
    // requests, then cost. The request count is written without a thousands separator.
    UsagePersonnel u{1234, 1200, 3.5};
    const auto avec = Reglages::chiffres(u);
    // The expected text comes from Format itself, so this checks which figure goes where; the
    // written form is checked literally in the test by period, with "1,23 kg".
    EXPECT_EQ(avec[0].valeur, Format::co2(1200));
    EXPECT_EQ(avec[1].valeur, u"1234"_qs);
    EXPECT_EQ(avec[2].valeur, Format::euros(3.5, 2));

    // 120 g par kilomètre ; au-dessous d'un kilomètre, des mètres ; rien de négatif ni d'infini.
    struct Cas {
        double co2;
        QString attendu;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 1200 g / 120 = 10 km, and 60 g / 120 = 0.5 km, written as 500 m. Negative, infinite and NaN
    // amounts all come down to 0 m, so a bad reading cannot print an absurd distance.
    for (const Cas& c : {Cas{1200, u"Soit l'équivalent de "_qs + Format::km(10) + u" en voiture."_qs},
                         Cas{60, u"Soit l'équivalent de 500 m en voiture."_qs},
                         Cas{0, u"Soit l'équivalent de 0 m en voiture."_qs},
                         Cas{-40, u"Soit l'équivalent de 0 m en voiture."_qs},
                         Cas{inf, u"Soit l'équivalent de 0 m en voiture."_qs},
                         Cas{std::nan(""), u"Soit l'équivalent de 0 m en voiture."_qs}}) {
        u.co2Grams = c.co2;
        EXPECT_EQ(Reglages::equivalence(u), c.attendu) << c.co2;
    }
    EXPECT_DOUBLE_EQ(Reglages::kilometres(60), 0.5);
}

namespace {

// Paths as the model requests them, used to script a reply or search the request log. The
// "/compte/…" paths given to deposer name the server's data instead, from which its normal replies
// are drawn.
const std::string cheminProfil = "/api/assistant/me/profil";
const std::string cheminUsage = "/api/assistant/me/usage";
const std::string cheminCapacites = "/api/assistant/capacites";

class ReglagesLecture_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        // The toast holder is shared by the whole process. A message left by another test would
        // break the checks that no toast is showing, hence the closing here and again in TearDown.
        Toasts::partage().fermer();
        connecter();
        // The "mois" entry answers a request for period=mois; UsageModele is tested with several
        // periods in its own data.
        serveur.deposer("/compte/" + idCompte + "/usage",
                        R"({"mois":{"requests":42,"co2Grams":240.0,"costEur":1.25}})");
        serveur.capacites(
            R"({"google":true,"informations":{"liens":[{"id":"cgu","libelle":"Conditions","url":"https://quorel.fr/cgu"}]}})");
        // Comes last, so that requests made while connecting do not count in attendreRequetes,
        // which expects the first profile request to be number 1.
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
};

}  // namespace

TEST_F(ReglagesLecture_, lesTroisLecturesEtLeursAbsences) {
    ReglagesModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    // This reference points into the state held by the model, so it is read before the next
    // charger() replaces that state; the later checks ask etat() again.
    const DonneesReglages& d = *m.etat().valeur();
    EXPECT_EQ(d.profil.email, QString::fromUtf8(email));
    ASSERT_TRUE(d.usage);
    EXPECT_EQ(d.usage->requests, 42);
    ASSERT_TRUE(d.informations);
    EXPECT_EQ(d.informations->liens.value(0).libelle, u"Conditions"_qs);
    EXPECT_EQ(derniere(cheminUsage).requete, "period=mois");

    // La consommation et les informations qui échouent : la lecture réussit sans elles, sans toast.
    serveur.scripter("GET", cheminUsage, ReponseScriptee{.statut = 500, .corps = R"({"error":"panne"})"});
    // A second kind of failure: the status keeps its default and the body cannot be parsed. It
    // must end like the 500 above, as an absent value.
    serveur.scripter("GET", cheminCapacites, ReponseScriptee{.corps = "pas du json"});
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    // The 42 requests of the first reading are gone: a successful reading replaces the whole value
    // and does not keep an old optional part.
    EXPECT_FALSE(m.etat().valeur()->usage);
    EXPECT_FALSE(m.etat().valeur()->informations);
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(ReglagesLecture_, leProfilQuiEchoueAvantPuisApresUnContenu) {
    ReglagesModele m(*session);
    serveur.scripter("GET", cheminProfil,
                     ReponseScriptee{.statut = 503, .corps = R"({"error":"Service en maintenance."})"});
    attendre(m.charger());
    // With nothing shown yet, the server's own text becomes the error state and no toast appears.
    // Once content is shown, the same kind of failure takes the other way, checked at the end of
    // this test.
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Service en maintenance."_qs);
    EXPECT_FALSE(Toasts::partage().courant());
    // Réessayer : les cartes, sans repasser par le squelette.
    int changements = 0;
    // The connection stays in place for the refresh further down too, so neither reading may pass
    // through the loading state. The count of 1 means a single change from error to cards.
    QObject::connect(&m, &ReglagesModele::etatChange, [&] {
        EXPECT_FALSE(m.etat().estEnCours());
        ++changements;
    });
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_EQ(changements, 1);
    // Montré, un rafraîchissement qui échoue : les cartes restent, le texte passe en toast.
    serveur.scripter("GET", cheminProfil, ReponseScriptee{.statut = 500, .corps = R"({"error":"Panne."})"});
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Panne."_qs);
}

TEST_F(ReglagesLecture_, uneLectureNeuveInterrompLaPrecedente) {
    ReglagesModele m(*session);
    // La première lecture attend son profil ; la seconde part et l'interrompt.
    serveur.scripter("GET", cheminProfil,
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Vieille réponse."})", .delai = 3000ms});
    // The reading starts without being awaited; its task is kept so that it can be finished
    // further down.
    auto premiere = m.charger();
    // The slow reply goes to the first request that arrives. Without this wait the second reading
    // could take it, and the test would no longer show an interruption.
    ASSERT_TRUE(attendreRequetes(cheminProfil, 1));
    attendre(m.charger());
    // The server must see the connection dropped: ignoring the late result in the model would not
    // be enough.
    EXPECT_TRUE(serveur.attendreAbandon(cheminProfil, 5000ms));
    // Waiting for the interrupted task lets any late effect happen before the checks.
    attendre(std::move(premiere));
    // La réponse de la première ne s'applique pas : les cartes, aucun toast.
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(ReglagesLecture_, lEcranQuitteAvantLaReponse) {
    ReglagesModele m(*session);
    serveur.scripter("GET", cheminProfil,
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Trop tard."})", .delai = 3000ms});
    auto lecture = m.charger();
    ASSERT_TRUE(attendreRequetes(cheminProfil, 1));
    m.interrompre();
    EXPECT_TRUE(serveur.attendreAbandon(cheminProfil, 5000ms));
    attendre(std::move(lecture));
    // An interruption is not a failure: the state stays at loading, as before the request, with
    // neither a message nor a toast.
    EXPECT_TRUE(m.etat().estEnCours());
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(ReglagesLecture_, laConsommationParPeriode) {
    // Replaces the fixture's data. 1234 g gives "1,23 kg" and 1234 / 120 = 10.28, shown as 10 km;
    // the week has its own count, 12345, so its arrival is easy to recognise.
    serveur.deposer("/compte/" + idCompte + "/usage",
                    R"({"mois":{"requests":3,"co2Grams":1234.0,"costEur":0.5},)"
                    R"("semaine":{"requests":12345,"co2Grams":60.0,"costEur":0.0}})");
    UsageModele m(*session);
    EXPECT_EQ(m.periode(), u"mois"_qs);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_EQ(derniere(cheminUsage).requete, "period=mois");
    const auto mois = Reglages::chiffres(*m.etat().valeur());
    EXPECT_EQ(mois[0].valeur, u"1,23 kg"_qs);
    EXPECT_EQ(mois[1].valeur, u"3"_qs);
    EXPECT_EQ(Reglages::equivalence(*m.etat().valeur()), u"Soit l'équivalent de 10 km en voiture."_qs);

    // Une autre période : les chiffres du mois restent jusqu'à la réponse, qui échoue ici.
    serveur.scripter("GET", cheminUsage,
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Compteur en panne."})", .delai = 300ms});
    // choisir starts the reading by itself and returns nothing to wait for here, hence the
    // polling. The 300 ms delay leaves time to see that the month's 3 requests are still shown.
    m.choisir(u"semaine"_qs);
    ASSERT_TRUE(attendreRequetes(cheminUsage, 2));
    EXPECT_EQ(m.etat().valeur()->requests, 3);
    ASSERT_TRUE(Tests::attendreQue([] { return Toasts::partage().courant().has_value(); }, 5000));
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Compteur en panne."_qs);
    EXPECT_EQ(m.etat().valeur()->requests, 3);
    // The chosen period stays even though its reading failed, while the figures are still those of
    // the month.
    EXPECT_EQ(m.periode(), u"semaine"_qs);
    // Closed here so that the last check of the test speaks of the two quick changes alone.
    Toasts::partage().fermer();

    // Deux changements rapides : le premier est interrompu, seul le dernier s'applique.
    serveur.scripter("GET", cheminUsage, ReponseScriptee{.delai = 3000ms, .garderLaReponse = true});
    m.choisir(u"annee"_qs);
    // The year's request must have reached the server and taken the 3 s delay before the period
    // changes again; otherwise the week's request could receive it.
    ASSERT_TRUE(attendreRequetes(cheminUsage, 3));
    m.choisir(u"semaine"_qs);
    EXPECT_TRUE(serveur.attendreAbandon(cheminUsage, 5000ms));
    ASSERT_TRUE(Tests::attendreQue([&] { return m.etat().valeur()->requests == 12345; }, 5000));
    EXPECT_EQ(derniere(cheminUsage).requete, "period=semaine");
    EXPECT_FALSE(Toasts::partage().courant());
}
