// La vue web : la doublure, puis le vrai moteur contre la page de l'éditeur
// de la doublure du service (cookie de session copié dans le profil privé,
// récepteur du cadre principal, origine dite par le moteur, échecs, politique
// des navigations).

#include "Core/API/API.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace Plateforme;

namespace {

// Traite les événements jusqu'à ce que `fait` soit vrai (au plus `limiteMs`).
bool attendreQue(const std::function<bool()>& fait, int limiteMs = 20000) {
    QElapsedTimer t;
    t.start();
    // The condition is read before the clock, so one that already holds returns without processing
    // a single event. Each pass handles events for 20 ms at most, which bounds how late the limit
    // is noticed.
    while (!fait() && t.elapsed() < limiteMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Read once more after the loop, so a condition met during the last pass counts even if the
    // limit has expired meanwhile.
    return fait();
}

// A body that is not a JSON object gives an empty object, whose "type" reads as an empty string:
// the comparisons that follow then fail without a separate parsing check.
QJsonObject objet(const MessageDePage& m) {
    return QJsonDocument::fromJson(m.corps).object();
}

}  // namespace

// Drives the in-memory view by hand: the test decides when a load ends, what a script returns and
// which messages arrive, and the two signals are collected in lists to count them.
TEST(VueWebEnMemoire, NoteChargementsScriptsEtJoueLesMessages) {
    VueWebEnMemoire vue;
    QList<FinDeChargement> fins;
    QList<MessageDePage> messages;
    QObject::connect(&vue, &VueWeb::chargementFini, [&](const FinDeChargement& f) { fins.append(f); });
    QObject::connect(&vue, &VueWeb::message, [&](const MessageDePage& m) { messages.append(m); });
    vue.charger(QUrl(QStringLiteral("http://127.0.0.1:9/editeur-note")), 5000);
    EXPECT_TRUE(vue.enChargement());
    // The answer is chosen from the script's text, and the callback has already run when evaluer
    // returns: the result is read on the next line with no wait.
    vue.repondre = [](const QString& s) { return s == QLatin1String("1+1") ? QVariant(2) : QVariant(); };
    QVariant resultat;
    vue.evaluer(QStringLiteral("1+1"), [&](const QVariant& v) { resultat = v; });
    EXPECT_EQ(resultat.toInt(), 2);
    // The first finir closes the load in progress with a 500. The second finds none open and must
    // emit nothing, hence a single entry in fins.
    vue.finir({FinDeChargement::Raison::statutHttp, 500, {}});
    vue.finir({});  // plus rien en cours : rien
    ASSERT_EQ(fins.size(), 1);
    EXPECT_EQ(fins[0].statut, 500);
    // Reloading is noted as a second load that takes up the delay given to charger, 5000 ms here,
    // though recharger receives no argument.
    vue.recharger();
    ASSERT_EQ(vue.chargements.size(), 2);
    EXPECT_EQ(vue.chargements[1].delaiMs, 5000);
    vue.jouer({R"({"type":"pret"})", QStringLiteral("null"), false});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages[0].cadrePrincipal);
}

// Sets a real engine view against the local service, with an account already signed in. Signing in
// fills the shared cookie store, not the view's profile: a test that wants the page must call
// copierLesCookies before charger. Ends of loading and messages pile up in fins and messages in
// order of arrival, and the tests index into them.
class VueWebReelle : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, with vue and api
        // null and the server not started.
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        // The store is shared by the whole process: emptied first, it does not hand this test the
        // session of the previous one.
        auto& cookies = MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        // The account has to exist before signIn, which uses the same address and password. The
        // base address is read once the server has started, and everything else derives from it.
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        base = QUrl(QString::fromStdString(serveur.base()));
        api = std::make_unique<API>(base);
        // A fatal failure in SetUp also keeps the body from running, so the tests can take the
        // session as established.
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, QStringLiteral("zoe@example.org"),
                                              QStringLiteral("correct cheval pile agrafe"))),
                  API::Connexion::etablie);
        vue = std::make_unique<VueWebMoteur>();
        fenetre.resize(640, 400);
        // The window becomes the Qt parent of the view's widget, and a parent deletes its
        // children: the view must therefore be destroyed before the window.
        vue->widget()->setParent(&fenetre);
        vue->widget()->resize(640, 400);
        fenetre.show();
        // Connected before any test calls charger, so that no end or message of the first load is
        // missed.
        QObject::connect(vue.get(), &VueWeb::chargementFini, [this](const FinDeChargement& f) { fins.append(f); });
        QObject::connect(vue.get(), &VueWeb::message, [this](const MessageDePage& m) { messages.append(m); });
    }
    void TearDown() override {
        // The view goes first, while its parent window still exists, then the client, and last the
        // server that both talk to.
        vue.reset();
        api.reset();
        serveur.arreter();
    }
    // Carries over the cookies that the store would send to base, the session among them. Without
    // this call the editor page answers 401, which a test below relies on.
    void copierLesCookies() {
        for (const auto& c : MagasinCookies::partage().cookiesPour(base))
            vue->poserCookie(c, base);
    }
    QUrl page() const { return base.resolved(QUrl(QStringLiteral("/editeur-note"))); }
    QString origine() const { return QStringLiteral("http://127.0.0.1:%1").arg(base.port()); }
    // Keeps what the view attributes to the main frame, in order of arrival; messages from
    // embedded frames are left out.
    QList<MessageDePage> dePrincipal() const {
        QList<MessageDePage> r;
        for (const auto& m : messages)
            if (m.cadrePrincipal)
                r.append(m);
        return r;
    }

    ServeurLocal serveur;
    QUrl base;
    QObject proprietaire;
    std::unique_ptr<API> api;
    // Declared before vue, hence destroyed after it: the widget placed in this window is gone by
    // then. Keep this order.
    QWidget fenetre;
    std::unique_ptr<VueWebMoteur> vue;
    QList<FinDeChargement> fins;
    QList<MessageDePage> messages;
};

TEST_F(VueWebReelle, LaPageDitPretAvecLOrigineDuMoteurEtRepondAuTexte) {
    copierLesCookies();
    vue->charger(page(), 20000);
    // Both are awaited together because the test assumes no order between the end of loading and
    // the page's first message.
    ASSERT_TRUE(attendreQue([&] { return !fins.isEmpty() && !messages.isEmpty(); }));
    EXPECT_TRUE(fins[0].reussi());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].cadrePrincipal);
    EXPECT_EQ(messages[0].origine, origine());
    EXPECT_EQ(objet(messages[0]).value(QStringLiteral("type")).toString(), QStringLiteral("pret"));

    // L'évaluation rend son résultat : l'objet de la page est là.
    QVariant sonde;
    bool rendu = false;
    // The script returns 0 without the page's object, 1 if the object is there but its collab is
    // not a function, and 2 if it is. The expected 1 thus checks both points at once.
    vue->evaluer(QStringLiteral("(function () { var m = window.quorelEditeur; return m ? (typeof m.collab === "
                                "'function' ? 2 : 1) : 0; })()"),
                 [&](const QVariant& v) {
                     sonde = v;
                     rendu = true;
                 });
    ASSERT_TRUE(attendreQue([&] { return rendu; }));
    EXPECT_EQ(sonde.toInt(), 1);

    // Un Markdown posé, puis une frappe : la page répond par "texte".
    vue->evaluer(QStringLiteral("window.quorelEditeur.poser({\"markdown\":\"Bonjour\",\"noteOuverte\":\"n1\"})"));
    // Changing textContent from a script triggers no "input" event, so the script dispatches one
    // itself, as typing would. " Zoé" appended to "Bonjour" gives the "Bonjour Zoé" expected
    // below.
    vue->evaluer(
        QStringLiteral("(function(){var z=document.querySelector('.ProseMirror');z.textContent+=' "
                       "Zoé';z.dispatchEvent(new Event('input'));})()"));
    // messages[0] is still the "pret" of the loading; the answer to the typing is the second
    // entry.
    ASSERT_TRUE(attendreQue([&] { return messages.size() >= 2; }));
    const auto texte = objet(messages[1]);
    EXPECT_EQ(texte.value(QStringLiteral("type")).toString(), QStringLiteral("texte"));
    EXPECT_EQ(texte.value(QStringLiteral("markdown")).toString(), QStringLiteral("Bonjour Zoé"));
    // The note comes back as it was given to poser: the page ties its text to the note that was
    // open.
    EXPECT_EQ(texte.value(QStringLiteral("note")).toString(), QStringLiteral("n1"));
}

TEST_F(VueWebReelle, SansLeCookieDeSessionLaPageEstRefusee) {
    vue->charger(page(), 20000);
    ASSERT_TRUE(attendreQue([&] { return !fins.isEmpty(); }));
    EXPECT_EQ(fins[0].raison, FinDeChargement::Raison::statutHttp);
    EXPECT_EQ(fins[0].statut, 401);
    // One more round of events gives a message already queued the chance to arrive before its
    // absence is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(VueWebReelle, UnePageServieEn500EstUnEchec) {
    copierLesCookies();
    // The scripted reply carries an HTML body that the engine could display: the status alone must
    // make this load a failure.
    serveur.scripter("GET", "/editeur-note", {500, "<p>panne</p>", {{"Content-Type", "text/html"}}});
    vue->charger(page(), 20000);
    ASSERT_TRUE(attendreQue([&] { return !fins.isEmpty(); }));
    EXPECT_EQ(fins[0].raison, FinDeChargement::Raison::statutHttp);
    EXPECT_EQ(fins[0].statut, 500);
}

TEST_F(VueWebReelle, UnChargementQuiDureAuDelaDuDelaiEstUnEchec) {
    // The virtual clock is installed before charger, so that the limit of the load is counted on
    // it and the test moves it by hand.
    HorlogeVirtuelle horloge;
    Horloge::installer(&horloge);
    copierLesCookies();
    ReponseScriptee lente;
    // The reply is held for 3000 ms against a limit of 1000 ms: the load is still open when the
    // limit falls.
    lente.delai = std::chrono::milliseconds(3000);
    lente.corps = "<p>tard</p>";
    lente.entetes = {{"Content-Type", "text/html"}};
    serveur.scripter("GET", "/editeur-note", lente);
    vue->charger(page(), 1000);
    // At 999 ms nothing has ended; one more millisecond reaches the limit of 1000. The two steps
    // pin the boundary exactly.
    horloge.avancer(999);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fins.isEmpty());
    horloge.avancer(1);
    // No waiting here: the end must be emitted while avancer runs, not in a later round of events.
    ASSERT_EQ(fins.size(), 1);
    EXPECT_EQ(fins[0].raison, FinDeChargement::Raison::delai);
    EXPECT_FALSE(vue->enChargement());
    // L'arrêt qui suit ne donne pas une seconde fin.
    attendreQue([&] { return fins.size() > 1; }, 500);
    EXPECT_EQ(fins.size(), 1);
    Horloge::installer(nullptr);
}

TEST_F(VueWebReelle, UnCadreDUneAutreOrigineNePassePasPourLaPage) {
    copierLesCookies();
    vue->charger(page(), 20000);
    ASSERT_TRUE(attendreQue([&] { return !messages.isEmpty(); }));
    // Removes the "pret" of the normal loading, so that any "pret" seen from here on comes from
    // the frame.
    messages.clear();
    // Un cadre à l'origine opaque poste au cadre principal, puis tente le
    // récepteur de celui-ci ; un message fabriqué par un script de la page
    // elle-même, avec une fausse origine, n'est pas de confiance.
    vue->evaluer(QStringLiteral(R"JS(
      (function () {
        var f = document.createElement('iframe');
        f.setAttribute('sandbox', 'allow-scripts');
        f.srcdoc = "<script>parent.postMessage({quorelMessage: JSON.stringify({type:'pret'})}, '*');" +
                   "try { parent.webkit.messageHandlers.quorel.postMessage({type:'pret'}); } catch (e) {}" +
                   "try { window.webkit.messageHandlers.quorel.postMessage({type:'pret'}); } catch (e) {}" +
                   "parent.postMessage('fini', '*');<\/script>";
        window.addEventListener('message', function (e) {
          if (e.data === 'fini')
            window.webkit.messageHandlers.quorel.postMessage({type: 'temoin'});
        });
        window.dispatchEvent(new MessageEvent('message', {
          data: {quorelMessage: JSON.stringify({type: 'faux'})}, origin: 'http://127.0.0.1:1', source: window}));
        document.body.appendChild(f);
      })();
    )JS"));
    // The frame posts "fini" after its other attempts, and the page turns it into "temoin" through
    // its own receiver. Waiting for "temoin" therefore leaves the earlier attempts time to be
    // made, and proves that the receiver still works.
    ASSERT_TRUE(attendreQue([&] {
        for (const auto& m : messages)
            if (objet(m).value(QStringLiteral("type")).toString() == QLatin1String("temoin"))
                return true;
        return false;
    }));
    // The list may or may not hold a "pret" from the frame; both are accepted. If there is one, it
    // must be marked as coming from a secondary frame, with "null", the way browsers write an
    // opaque origin. The event made by script must not appear under any mark.
    for (const auto& m : messages) {
        const QString type = objet(m).value(QStringLiteral("type")).toString();
        EXPECT_NE(type, QStringLiteral("faux"));
        if (type == QLatin1String("pret")) {
            EXPECT_FALSE(m.cadrePrincipal);
            EXPECT_EQ(m.origine, QStringLiteral("null"));
        }
    }
    // Of all that was tried, the main frame is credited with a single message, the witness, under
    // the origin of the page.
    const auto principal = dePrincipal();
    ASSERT_EQ(principal.size(), 1);
    EXPECT_EQ(objet(principal[0]).value(QStringLiteral("type")).toString(), QStringLiteral("temoin"));
    EXPECT_EQ(principal[0].origine, origine());
}

TEST(VueWebEnMemoire, SansPolitiqueToutEstSuiviRienNEstOuvertNiChoisi) {
    VueWebEnMemoire vue;
    // With no policy set, a navigation to another site is accepted, a window request has no effect
    // and a file choice returns an empty list.
    EXPECT_TRUE(vue.naviguer({QUrl(QStringLiteral("https://ailleurs.example/")), true, true}));
    vue.ouvrirUneFenetre(QUrl(QStringLiteral("https://ailleurs.example/")));
    EXPECT_TRUE(vue.choisirDesFichiers({true, {}}).isEmpty());

    QList<DemandeDeNavigation> demandes;
    QList<QUrl> fenetres;
    PolitiqueDePage p;
    // Records the request, then refuses it: the test sees both that the policy was consulted and
    // that its answer is the one returned.
    p.naviguer = [&](const DemandeDeNavigation& d) {
        demandes.append(d);
        return false;
    };
    p.nouvelleFenetre = [&](const QUrl& u) { fenetres.append(u); };
    p.choisirDesFichiers = [](const DemandeDeFichiers& d) {
        return d.plusieurs ? QStringList{QStringLiteral("/a"), QStringLiteral("/b")} : QStringList();
    };
    vue.poserPolitique(p);
    const DemandeDeNavigation d{QUrl(QStringLiteral("http://x/")), false, false};
    EXPECT_FALSE(vue.naviguer(d));
    EXPECT_EQ(demandes, QList<DemandeDeNavigation>{d});
    vue.ouvrirUneFenetre(QUrl(QStringLiteral("http://x/f")));
    EXPECT_EQ(fenetres, QList<QUrl>{QUrl(QStringLiteral("http://x/f"))});
    // The policy gives two paths when several files are allowed and none otherwise, so a size of 2
    // shows that the request reached it intact.
    EXPECT_EQ(vue.choisirDesFichiers({true, {}}).size(), 2);
}

TEST_F(VueWebReelle, LaPolitiqueDecideDesNavigationsQueLeMoteurDecrit) {
    QList<DemandeDeNavigation> demandes;
    PolitiqueDePage p;
    // Seule la page elle-même est suivie.
    p.naviguer = [&](const DemandeDeNavigation& d) {
        // Recorded before being judged, so that refused requests are in the list too.
        demandes.append(d);
        // The path leaves out the query: "/editeur-note?cadre", loaded in a frame further down, is
        // followed as well, whereas "/ailleurs" is refused.
        return d.adresse.path() == QLatin1String("/editeur-note");
    };
    vue->poserPolitique(p);
    copierLesCookies();
    vue->charger(page(), 15000);
    ASSERT_TRUE(attendreQue([&] { return !fins.isEmpty(); }));
    EXPECT_TRUE(fins[0].reussi());
    ASSERT_FALSE(demandes.isEmpty());
    // Le chargement lancé par la vue se dit le sien ; rien d'autre.
    EXPECT_EQ(demandes[0], (DemandeDeNavigation{page(), false, true, true}));

    // Un lien activé dans le cadre principal, refusé : la page reste.
    vue->evaluer(
        QStringLiteral("(function(){var a=document.createElement('a');a.href='/ailleurs';"
                       "document.body.appendChild(a);a.click();})()"));
    ASSERT_TRUE(attendreQue([&] { return demandes.size() >= 2; }));
    // The click is told apart from the view's own load by its second field, true here, and by the
    // last one, left at its default.
    EXPECT_EQ(demandes[1], (DemandeDeNavigation{base.resolved(QUrl(QStringLiteral("/ailleurs"))), true, true}));
    // Un cadre secondaire est décrit comme tel.
    vue->evaluer(
        QStringLiteral("(function(){var f=document.createElement('iframe');f.src='/editeur-note?cadre';"
                       "document.body.appendChild(f);})()"));
    // Searches the whole list rather than a fixed position, since the test does not presume how
    // many requests come before the frame's.
    ASSERT_TRUE(attendreQue([&] {
        return std::any_of(demandes.begin(), demandes.end(), [](const auto& d) { return !d.cadrePrincipal; });
    }));
    // The optional separates "no answer yet" from an answer that is an empty QVariant.
    std::optional<QVariant> adresse;
    vue->evaluer(QStringLiteral("location.pathname"), [&](const QVariant& v) { adresse = v; });
    ASSERT_TRUE(attendreQue([&] { return adresse.has_value(); }));
    EXPECT_EQ(adresse->toString(), QStringLiteral("/editeur-note"));
    // Neither the refused link nor the frame's loading may count as a new end for the page.
    EXPECT_EQ(fins.size(), 1);
}

TEST(AdresseDeDonnees, LaTailleEstCelleDeLAdresseEncodee) {
    struct Cas {
        const char* nom;
        QString html;
        qsizetype taille;
    };
    // Every UTF-8 byte outside the unreserved characters becomes three characters, "%XX". "<p>
    // </p>" has 2 plain letters and 6 encoded bytes, so 29 + 2 + 18 = 49; "é" is two bytes, so 29
    // + 6 = 35.
    const qsizetype entete = 29;  // "data:text/html;charset=UTF-8,"
    const QList<Cas> cas = {
        {"vide", QString(), entete},
        {"non réservés", QStringLiteral("aZ09-._~"), entete + 8},
        {"réservés", QStringLiteral("<p> </p>"), entete + 2 + 3 * 6},
        {"deux octets", QStringLiteral("é"), entete + 6},
        {"quatre octets", QString::fromUtf8("\xF0\x9F\x98\x80"), entete + 12},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Compared twice: with the count made by hand, then with the length that Qt's own encoding
        // gives.
        EXPECT_EQ(tailleEnAdresseDeDonnees(c.html), c.taille);
        EXPECT_EQ(tailleEnAdresseDeDonnees(c.html),
                  QByteArray("data:text/html;charset=UTF-8,").size() + c.html.toUtf8().toPercentEncoding().size());
    }
}

namespace {

// Une page dont l'adresse "data:" a exactement `taille` caractères : son
// titre (et `tete` dans son en-tête), puis un commentaire de "x" qui la complète.
QString pageDeTaille(qsizetype taille, const QString& titre, const QString& tete = {}) {
    const QString debut = QStringLiteral("<html><head>") + tete + QStringLiteral("<title>") + titre +
                          QStringLiteral("</title></head><body><p>") +
                          titre + QStringLiteral("</p><!--");
    const QString fin = QStringLiteral("--></body></html>");
    // The filler is made of "x", which encodes to a single character, so the missing length equals
    // the number of "x" to add. If the bare page measures 200 and 1000 are wanted, 800 are added.
    // The wanted size must not be below that of the bare page.
    const qsizetype reste = taille - tailleEnAdresseDeDonnees(debut + fin);
    return debut + QString(reste, u'x') + fin;
}

}  // namespace

TEST_F(VueWebReelle, LaLimiteDesPagesDonneesEstCelleDuMoteur) {
    // Le moteur lui-même, de part et d'autre de la limite : la mesure est la sienne.
    struct Cas {
        qsizetype taille;
        bool montree;
    };
    // At the limit the page loads; one character more and the engine reports a failure. If another
    // engine moved this boundary, the constant would have to follow.
    for (const Cas& c : {Cas{limiteDesAdressesDeDonnees, true}, Cas{limiteDesAdressesDeDonnees + 1, false}}) {
        SCOPED_TRACE(c.taille);
        const QString html = pageDeTaille(c.taille, QStringLiteral("Limite"));
        ASSERT_EQ(tailleEnAdresseDeDonnees(html), c.taille);
        // A bare engine page, without VueWebMoteur in between, new for each size so that no
        // earlier load interferes.
        QWebEnginePage brute;
        std::optional<bool> fin;
        QObject::connect(&brute, &QWebEnginePage::loadFinished, [&](bool ok) { fin = ok; });
        brute.setHtml(html, base);
        ASSERT_TRUE(attendreQue([&] { return fin.has_value(); }));
        EXPECT_EQ(*fin, c.montree);
    }
}

TEST_F(VueWebReelle, UnePageTropLonguePourSetHtmlSeMontreSurSaBase) {
    QList<DemandeDeNavigation> demandes;
    PolitiqueDePage p;
    p.naviguer = [&](const DemandeDeNavigation& d) {
        demandes.append(d);
        // Accepts what the view loads itself and refuses the rest: the refresh is recorded but
        // does not replace the page under test.
        return d.chargementDeLaVue;
    };
    vue->poserPolitique(p);
    // The last value is 3 × 1 048 576 = 3 145 728 characters; the first two frame the limit, where
    // the way of loading has to change without being noticeable.
    for (const qsizetype taille : {limiteDesAdressesDeDonnees, limiteDesAdressesDeDonnees + 1, qsizetype(3) << 20}) {
        SCOPED_TRACE(taille);
        // Both lists restart empty for each size, since the checks index them from 0.
        demandes.clear();
        fins.clear();
        const QString titre = QStringLiteral("Page de ") + QString::number(taille);
        // Sans script, la page demande une adresse relative par un rafraîchissement.
        const QString html = pageDeTaille(
            taille, titre, QStringLiteral("<meta http-equiv='refresh' content='0;url=/assistant/notes/n-9?v=1#b'>"));
        ASSERT_EQ(tailleEnAdresseDeDonnees(html), taille);
        vue->chargerPage(html, base);
        ASSERT_TRUE(attendreQue([&] { return !fins.isEmpty(); }));
        EXPECT_TRUE(fins[0].reussi());
        // The title is read from the engine's page, which requires the view's widget to be a
        // QWebEngineView; the static cast does not check it.
        auto* moteur = static_cast<QWebEngineView*>(vue->widget())->page();
        EXPECT_EQ(moteur->title(), titre);
        // Le rafraîchissement vise une adresse lue contre la base, jamais le schéma privé.
        ASSERT_TRUE(attendreQue([&] { return demandes.size() >= 2; }));
        EXPECT_TRUE(demandes[0].chargementDeLaVue);
        // The address must come out complete, query and fragment included, and resolved against
        // base. It is neither an activated link nor a load of the view, but it does concern the
        // main frame.
        EXPECT_EQ(demandes[1], (DemandeDeNavigation{base.resolved(QUrl(QStringLiteral("/assistant/notes/n-9?v=1#b"))),
                                                    false, true, false}));
        // Same title after the refresh request: its refusal left the page in place.
        EXPECT_EQ(moteur->title(), titre);
    }
}

TEST_F(VueWebReelle, UneGrandePageQuiEnRemplaceUneAutreEnRouteFinitPourElle) {
    // La première, pas encore rendue, est remplacée : seule la fin de la seconde se dit.
    vue->chargerPage(pageDeTaille(qsizetype(3) << 20, QStringLiteral("Première")), base);
    // Called without returning to the event loop, so the first page has had no chance to finish.
    vue->chargerPage(pageDeTaille(qsizetype(3) << 20, QStringLiteral("Seconde")), base);
    auto* moteur = static_cast<QWebEngineView*>(vue->widget())->page();
    ASSERT_TRUE(attendreQue([&] { return !fins.isEmpty(); }));
    EXPECT_TRUE(fins[0].reussi()) << fins[0].texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return moteur->title() == u"Seconde"; }));
    // An end reported for the first page as well would make two.
    EXPECT_EQ(fins.size(), 1);
}
