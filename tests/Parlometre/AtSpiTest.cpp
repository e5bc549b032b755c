// Le vrai bus d'accessibilité : une fenêtre d'appel sous Xvfb, lue par AT-SPI.

#include "LecteurCommun/MoteurDeLecture.h"
#include "Parlometre/ArbreAX.h"
#include "Parlometre/ValeursAX.h"
#include "Plateforme/Accessibilite/AccessibiliteAtSpi.h"
#include "tests/Parlometre/FenetreDeTest.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <algorithm>

using namespace Lecteur;

namespace {

// A tile is a group whose description is "tuile", and its text carries both the name and the
// state. "Alice Martin, parle" gives the name Alice Martin, cut at the comma, and a person
// speaking because the title ends in ", parle". "Bruno Petit, micro coupé" has a name too, but
// does not count as speaking. The labels passed to the test window have to keep this form.
const char* const REGLES_AX = R"J({"cle":"visio-test","verifie":["visio-test"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"egale":["tuile"]}}],
  "nom":[{"descendant":{"role":["AXStaticText"]},"champ":"titre","separateur":","}],
  "parle":{"descendant":{"role":["AXStaticText"],"texte":{"dans":["titre"],"finit":[", parle"]}}},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}})J";

// Creates a new ArbreAX for each reading, so whatever is retained from one reading to the next can
// only come from `ax`.
ArbreAX::Lecture lireLArbre(Plateforme::Accessibilite& ax, const Plateforme::ElementAX& application,
                            const ReglesApplication& regles) {
    ArbreAX lecteur(ax);
    ArbreAX::Parcours p;
    // The window filter is taken from the rules themselves. The rules passed in must have a
    // "fenetres" entry, since it is dereferenced without a check.
    p.retenue = [&](const QString&, const NoeudAX& n) { return MoteurDeLecture::tient(*regles.fenetres, n); };
    const ApplicationLisible fixe{"visio-test", {"fr.quorel.test.Visio"},     MoteurLisible::natif,
                                  false,        QStringLiteral("visio-test"), {}};
    return lecteur.lire({{0, 0, "fr.quorel.test.Visio"}, application}, fixe, p);
}

// Chains the two stages, the tree and then the rules. A reading that yields no tree becomes a
// blind observation carrying its reason, so the caller handles a single type.
ObservationVisio observer(Plateforme::Accessibilite& ax, const Plateforme::ElementAX& application,
                          const ReglesApplication& regles) {
    const auto lu = lireLArbre(ax, application, regles);
    if (const auto* r = std::get_if<RaisonAveugle>(&lu))
        return aveugle(*r);
    // Setting this environment variable prints the tree as JSON, which shows what the bus really
    // gave when a rule finds nothing.
    if (qEnvironmentVariableIsSet("QUOREL_ARBRE"))
        qInfo().noquote() << Json::encoder(std::get<ArbreApplication>(lu));
    return MoteurDeLecture::lire(std::get<ArbreApplication>(lu), regles);
}

}  // namespace

TEST(AtSpi, uneVraieFenetreDAppelSeLitEtSesChangementsSeVoient) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle"), QStringLiteral("Bruno Petit, micro coupé")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    Plateforme::AccessibiliteAtSpi ax;
    ASSERT_TRUE(ax.fiable());
    const auto application = fenetre.attendreLApplication(ax);
    ASSERT_TRUE(application);
    const auto regles = Json::decoder<ReglesApplication>(QByteArray(REGLES_AX));

    auto o = observer(ax, *application, regles);
    EXPECT_EQ(o.titre, Texte("Point hebdo"));
    // ASSERT rather than EXPECT, because the next lines index the list.
    ASSERT_EQ(o.presents.size(), 2) << Json::encoder(o).toStdString();
    EXPECT_EQ(o.presents[0], (PresentVisio{"Alice Martin", true, false, false}));
    EXPECT_EQ(o.presents[1], (PresentVisio{"Bruno Petit", false, false, false}));

    // Tiles are numbered from 0, so this renames Bruno's. The same `ax` is read again straight
    // after, without a pause, and has to give the new title.
    fenetre.commander(QStringLiteral("tuile 1 Bruno Petit, parle"));
    o = observer(ax, *application, regles);
    ASSERT_EQ(o.presents.size(), 2);
    EXPECT_TRUE(o.presents[1].parle);
}

// Les réponses retenues d'une lecture à l'autre : sans changement, seule
// l'application est questionnée ; une tuile renommée, ajoutée ou retirée
// entre deux lectures s'y voit, l'arbre lu égal à celui d'un lecteur neuf.
TEST(AtSpi, lesReponsesRetenuesSuiventCeQueLaFenetreAnnonce) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle"), QStringLiteral("Bruno Petit, micro coupé")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    // Une réponse retenue vaut toute la durée du cas : ce qui change ne se voit que par les annonces.
    Plateforme::AccessibiliteAtSpi ax(QDBusConnection::sessionBus(), 250, 600'000);
    ASSERT_TRUE(ax.fiable());
    const auto application = fenetre.attendreLApplication(ax);
    ASSERT_TRUE(application);
    const auto regles = Json::decoder<ReglesApplication>(QByteArray(REGLES_AX));
    // Lets the start-up time set by the class pass before the first reading, on which the count of
    // questions below depends.
    QThread::msleep(Plateforme::AccessibiliteAtSpi::MISE_EN_ROUTE_MS);
    // A blind reading comes back as an empty tree. Two failures would then compare equal, hence
    // the check further down that the first tree has windows.
    const auto arbre = [&](Plateforme::Accessibilite& a) {
        const auto lu = lireLArbre(a, *application, regles);
        return std::holds_alternative<ArbreApplication>(lu) ? std::get<ArbreApplication>(lu) : ArbreApplication{};
    };
    // A reader created on the spot has retained nothing, so its tree serves as the reference for
    // the one that reuses its answers.
    const auto neuf = [&] {
        Plateforme::AccessibiliteAtSpi frais;
        return arbre(frais);
    };

    const ArbreApplication premier = arbre(ax);
    ASSERT_FALSE(premier.fenetres.empty());
    // Counts the nodes that have children, at all depths. A window with two groups of one text
    // each counts 3. It is a std::function because the lambda has to call itself by name.
    std::function<int(const std::vector<NoeudAX>&)> parents = [&](const std::vector<NoeudAX>& l) {
        int n = 0;
        for (const NoeudAX& x : l)
            if (x.enfants)
                n += 1 + parents(*x.enfants);
        return n;
    };
    // The counter runs on from the first reading, so only the difference measures the second.
    const qint64 avant = ax.questions();
    EXPECT_EQ(arbre(ax), premier);
    // Le rôle et les fenêtres de l'application, l'état de sa fenêtre pour la principale et celle au premier
    // plan ; puis les seuls enfants de chaque élément qui en a.
    EXPECT_LE(ax.questions() - avant, 4 + parents(premier.fenetres));

    struct Cas {
        const char* commande;
        QList<PresentVisio> presents;
    };
    // The order matters: each command acts on the window left by the one before. After "retirer
    // 0", Bruno moves from tile 1 to tile 0, which is why the next command addresses tile 0.
    const Cas cas[] = {
        {"tuile 1 Bruno Petit, parle", {{"Alice Martin", true, false, false}, {"Bruno Petit", true, false, false}}},
        {"tuile 2 Chloé Roux, micro coupé",
         {{"Alice Martin", true, false, false},
          {"Bruno Petit", true, false, false},
          {"Chloé Roux", false, false, false}}},
        {"retirer 0", {{"Bruno Petit", true, false, false}, {"Chloé Roux", false, false, false}}},
        {"tuile 0 Bruno Petit, micro coupé",
         {{"Bruno Petit", false, false, false}, {"Chloé Roux", false, false, false}}},
        // Un élément qui a l'interface du texte : le sien se lit, puis se relit.
        {"saisie Ordre du jour", {{"Bruno Petit", false, false, false}, {"Chloé Roux", false, false, false}}},
        {"saisie Budget", {{"Bruno Petit", false, false, false}, {"Chloé Roux", false, false, false}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        ASSERT_TRUE(fenetre.commander(QString::fromUtf8(c.commande)));
        // Read before the fresh reader is consulted, right after the command, so a change that the
        // retained answers missed shows up as a difference.
        const ArbreApplication lu = arbre(ax);
        EXPECT_EQ(lu, neuf());
        EXPECT_EQ(MoteurDeLecture::lire(lu, regles).presents, c.presents);
    }
    // The two text entries leave the list of people unchanged, so that list can't show whether the
    // field was read again. The value "Budget", which replaced "Ordre du jour", does.
    EXPECT_TRUE(Json::encoder(arbre(ax)).contains("\"valeur\":\"Budget\""));
}

// A role number outside the table gives AXUnknown, and a D-Bus error name that is not recognised
// gives `echec`. The codes matter to ArbreAX: `impossible` and `desactive` end a reading,
// `elementInvalide` skips a window, and `echec` on an element is tolerated.
TEST(AtSpi, lesRolesViennentDeLaTableEtLesErreursDeLeurCode) {
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(23), QStringLiteral("AXWindow"));
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(43), QStringLiteral("AXButton"));
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(95), QStringLiteral("AXWebArea"));
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(9999), QStringLiteral("AXUnknown"));
    namespace Codes = Plateforme::CodesAX;
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.freedesktop.DBus.Error.NoReply"), Codes::impossible);
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.freedesktop.DBus.Error.UnknownObject"), Codes::elementInvalide);
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.freedesktop.DBus.Error.AccessDenied"), Codes::desactive);
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.exemple.Autre"), Codes::echec);
}

namespace {

// Tous les éléments sous `racine`, en profondeur d'abord.
QList<Plateforme::ElementAX> descendants(Plateforme::Accessibilite& ax, const Plateforme::ElementAX& racine) {
    QList<Plateforme::ElementAX> tous;
    QList<Plateforme::ElementAX> pile{racine};
    while (!pile.isEmpty()) {
        const auto e = pile.takeLast();
        tous << e;
        const auto r = ax.attributs(e, {QStringLiteral("AXChildren")});
        // value(0) gives a default value when the reply holds none, so an empty reply is simply
        // taken as having no children.
        if (r.erreur == Plateforme::CodesAX::succes && r.valeurs.value(0).genre == Plateforme::ValeurAX::Genre::liste)
            for (const auto& v : r.valeurs[0].liste)
                pile << v.element;
    }
    return tous;
}

}  // namespace

// Les questions posées d'avance donnent les mêmes réponses qu'une lecture
// posée à son tour ; une réponse plus vieille qu'un délai d'appel est reposée.
TEST(AtSpi, lesLecturesPrechargeesValentLesLecturesDirectes) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle"), QStringLiteral("Bruno Petit, micro coupé")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    constexpr int delai = 100;
    // The same short delay bounds a call and sets the age past which a prefetched answer is asked
    // again, so the end of the test can outwait it.
    Plateforme::AccessibiliteAtSpi ax(QDBusConnection::sessionBus(), delai);
    ASSERT_TRUE(ax.fiable());
    const auto application = fenetre.attendreLApplication(ax);
    ASSERT_TRUE(application);
    const QList<Plateforme::ElementAX> tous = descendants(ax, *application);
    ASSERT_GT(tous.size(), 4);
    const auto& noms = ValeursAX::attributsDeNoeud();

    // The direct answers are collected before anything is prefetched, so they can serve as the
    // reference. The window must not change between the two passes.
    QList<Plateforme::ReponseAX> directes;
    for (const auto& e : tous)
        directes << ax.attributs(e, noms);
    ax.precharger(tous, noms);
    for (qsizetype i = 0; i < tous.size(); ++i) {
        const auto r = ax.attributs(tous[i], noms);
        EXPECT_EQ(r.erreur, directes[i].erreur) << i;
        // The form of std::equal with four iterators also compares the lengths, so a reply with a
        // value missing does not pass.
        EXPECT_TRUE(
            std::equal(r.valeurs.begin(), r.valeurs.end(), directes[i].valeurs.begin(), directes[i].valeurs.end()))
            << i;
    }

    // Un élément dont le texte change après les questions d'avance.
    const auto texteDe = [&](const Plateforme::ReponseAX& r) { return r.valeurs.value(2).texte; };
    qsizetype bruno = -1;
    for (qsizetype i = 0; i < tous.size(); ++i)
        if (texteDe(directes[i]) == QStringLiteral("Bruno Petit, micro coupé"))
            bruno = i;
    // Without this check, a tile that was not found would leave -1 as the index used just below.
    ASSERT_GE(bruno, 0);
    // The questions leave before the tile is renamed, so the answers waiting for them may still
    // hold the old title.
    ax.precharger({tous[bruno]}, noms);
    ASSERT_TRUE(fenetre.commander(QStringLiteral("tuile 1 Bruno Petit, parle")));
    // 200 ms against a delay of 100: the prefetched answer is now too old, and the next reading
    // has to ask again to see the new title.
    QThread::msleep(2 * delai);
    EXPECT_EQ(texteDe(ax.attributs(tous[bruno], noms)), QStringLiteral("Bruno Petit, parle"));
}

namespace {

// Un pair du bus d'accessibilité qui reçoit les questions et n'y répond jamais.
class Muet final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells QtDBus that the message has been handled, so it sends no error of its
    // own. With false the caller would get an error at once, and the wait up to the delay would
    // never be exercised.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

}  // namespace

// Un élément muet rend « impossible » au délai d'un appel ; posées avant ou
// après ses questions, celles d'un autre élément reçoivent chacune leur réponse.
TEST(AtSpi, unElementMuetRendImpossibleAuDelaiEtLesAutresGardentLeursReponses) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle"), QStringLiteral("Bruno Petit, micro coupé")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    constexpr int delai = 150;
    Plateforme::AccessibiliteAtSpi ax(QDBusConnection::sessionBus(), delai);
    ASSERT_TRUE(ax.fiable());
    const auto application = fenetre.attendreLApplication(ax);
    ASSERT_TRUE(application);

    // Accessible elements live on a bus of their own, whose address is requested over the session
    // bus. The mute peer has to join that one to be reachable.
    const QDBusMessage adresse = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    ASSERT_EQ(adresse.type(), QDBusMessage::ReplyMessage);
    QDBusConnection pair = QDBusConnection::connectToBus(adresse.arguments().value(0).toString(), QStringLiteral("muet"));
    ASSERT_TRUE(pair.isConnected());
    Muet muet;
    ASSERT_TRUE(pair.registerVirtualObject(QStringLiteral("/muet"), &muet));
    // Addressed by the unique name the bus gave this connection, so no service name has to be
    // claimed.
    const Plateforme::ElementAX muette{pair.baseService(), QStringLiteral("/muet")};
    const auto& noms = ValeursAX::attributsDeNoeud();
    // Taken before the mute element is first questioned, so the later answers are compared with a
    // reading that nothing disturbed.
    const auto attendue = ax.attributs(*application, noms);
    ASSERT_EQ(attendue.erreur, Plateforme::CodesAX::succes);
    const auto memes = [&](const Plateforme::ReponseAX& r) {
        return r.erreur == attendue.erreur && std::equal(r.valeurs.begin(), r.valeurs.end(), attendue.valeurs.begin(),
                                                         attendue.valeurs.end());
    };

    QElapsedTimer chrono;
    chrono.start();
    EXPECT_EQ(ax.attributs(muette, noms).erreur, Plateforme::CodesAX::impossible);
    // Au délai, non à celui de libdbus (25 s).
    EXPECT_LT(chrono.elapsed(), 10 * delai);
    EXPECT_TRUE(memes(ax.attributs(*application, noms)));

    // Les questions des deux parties ensemble : celles de l'application arrivent pendant l'attente de l'autre.
    ax.precharger({muette, *application}, noms);
    EXPECT_EQ(ax.attributs(muette, noms).erreur, Plateforme::CodesAX::impossible);
    EXPECT_TRUE(memes(ax.attributs(*application, noms)));
    // Qt keeps a named connection open until this call, even once `pair` is gone, and connecting
    // again under the same name would return the old one.
    QDBusConnection::disconnectFromBus(QStringLiteral("muet"));
}
