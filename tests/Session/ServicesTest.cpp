// Les services de la session autour de l'espace : communications servies,
// apparence servie et choisie, boîte de partage, projets, profil, modèles,
// ressources de départ et demandes d'un écran à l'autre.

#include "Core/API/Familles/Projets.h"
#include "Core/Apparence/Apparence.h"
#include "Core/Apparence/ApparenceCache.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/stat.h>

using J = nlohmann::ordered_json;

namespace {

// Readings and reported events both go to this path, so a test forgets earlier requests before it
// counts.
const std::string cheminCommunications = "/api/assistant/communications";

// The same id sits in both places, so one click has to empty both. The only button is at index 0
// but has rank 2, which tells the two apart when a click is reported. The 600 seconds set the
// interval that the cadence test steps across.
const char* banniere =
    R"({"banniere":{"id":"k1","forme":"banniere","titre":"T","message":"M",
        "boutons":[{"rang":2,"libelle":"Voir","type":"page","cible":"projets"}]},
        "carte":{"id":"k1","forme":"carte","titre":"T","message":"M"},"prochaineLectureS":600})";

// Each side names only two colours, and not the same two: light has no "champ", dark has no
// "encre". The session therefore has to complete the rest before it writes its colour file.
J theme(const char* cle, const char* fond) {
    return {{"key", cle},
            {"label", cle},
            {"light", {{"fond", fond}, {"encre", "#111111"}}},
            {"dark", {{"fond", "#000000"}, {"champ", "#222222"}}}};
}

}  // namespace

// ---- Communications ----

TEST_F(BancSession, laCadenceDesCommunications) {
    connecter();
    serveur.deposer("/rapports/communications", banniere);
    serveur.oublierRequetes();
    attendre(session->lireLesCommunications(false));  // rien de lu encore : on lit
    EXPECT_EQ(nombre(cheminCommunications), 1);
    ASSERT_TRUE(session->communications());
    ASSERT_TRUE(session->communications()->banniere);

    // The steps add up: at 599 s the interval of 600 is not over and the count stays at 1; one
    // more second makes 600 and the second reading goes out. The clock takes milliseconds, hence
    // the factor.
    for (const auto& [avancerS, lectures] : {std::pair{599, 1}, std::pair{1, 2}}) {
        horloge.avancer(avancerS * 1000LL);
        attendre(session->lireLesCommunications(false));
        EXPECT_EQ(nombre(cheminCommunications), lectures) << avancerS;
    }
    attendre(session->lireLesCommunications(true));  // forcée : toujours
    EXPECT_EQ(nombre(cheminCommunications), 3);

    // Une lecture ratée garde la vue et attend quand même l'intervalle.
    ReponseScriptee panne;
    // The banner deposited above stays on the server; the error is scripted for this one reading.
    panne.statut = 500;
    serveur.scripter("GET", cheminCommunications, panne);
    attendre(session->lireLesCommunications(true));
    EXPECT_TRUE(session->communications()->banniere);
    attendre(session->lireLesCommunications(false));
    // Four is the three readings above plus the forced one that failed. The unforced call just
    // after it adds nothing, so a failure also restarts the interval.
    EXPECT_EQ(nombre(cheminCommunications), 4);
}

TEST_F(BancSession, lesGestesSurUneCommunication) {
    connecter();
    serveur.deposer("/rapports/communications", banniere);
    attendre(session->lireLesCommunications(true));
    // A copy, not a reference: the click below empties the banner in the session, and c is still
    // in use during that call.
    const CommunicationServie c = *session->communications()->banniere;
    serveur.oublierRequetes();

    // Montrée deux fois entre deux lectures : un seul « affichage ».
    session->communicationAffichee(c);
    session->communicationAffichee(c);
    ASSERT_TRUE(attendreRequetes(cheminCommunications, 1));
    // Reaching one request does not prove there is no second; the loop gets a turn so that a late
    // duplicate would be counted.
    laisserTourner();
    EXPECT_EQ(nombre(cheminCommunications), 1);
    // The whole body is compared, so an extra or absent field fails as well as a wrong value.
    EXPECT_EQ(corpsDe(derniere(cheminCommunications)),
              J({{"id", "k1"}, {"evenement", "affichage"}, {"lieu", "assistant"}, {"niveau", 1}}));

    // Un clic la retire tout de suite de ses deux places et rend l'action du bouton.
    const auto action = session->cliquerLaCommunication(c, c.boutons.value(0));
    // Checked before any wait: the view changes within the call itself, without the server's
    // answer, and the report is only awaited afterwards.
    EXPECT_FALSE(session->communications()->banniere);
    EXPECT_FALSE(session->communications()->carte);
    ASSERT_TRUE(action);
    EXPECT_EQ(std::get<DestinationDeCommunication>(*action), DestinationDeCommunication::projets);
    ASSERT_TRUE(attendreRequetes(cheminCommunications, 2));
    // The rank served with the button is sent, 2, and not its index in the list, 0.
    EXPECT_EQ(corpsDe(derniere(cheminCommunications))["bouton"], 2);

    // Après un changement d'espace, tout est oublié et la lecture suivante part.
    session->viderContexteEspace();
    EXPECT_FALSE(session->communications());
    // With no reading time left, the next unforced call is in the same position as the first one
    // of the cadence test, where nothing had been read and the request went out at once.
    EXPECT_FALSE(session->communicationsLuesLe());
}

// ---- Apparence ----

TEST_F(BancSession, lApparenceServieAuDemarrage) {
    garderUneSession();
    // Two themes are served so that adopting the first can be told from adopting the last.
    scripterDemarrage(200,
                      demarrageAvec({{"ui",
                                      {{"theme", "inconnu"},
                                       {"mode", "dark"},
                                       {"themes", J::array({theme("brume", "#ABCDEF"), theme("nuit", "#000001")})}}}}));
    // This counter belongs to the whole process and other tests move it too, so only differences
    // from this starting value mean anything.
    const int generation = SuiviApparence::partage().generation();
    attendre(session->demarrer());
    ASSERT_EQ(session->etat(), Session::Etat::pret());
    // Une clé servie qui ne nomme aucun thème : le premier est adopté, la clé gardée.
    EXPECT_EQ(session->themeChoisi(), u"inconnu"_qs);
    EXPECT_EQ(Apparence::famille().key, u"brume"_qs);
    EXPECT_EQ(session->mode(), ModeChoisi::sombre);
    EXPECT_EQ(Apparence::mode(), ModeChoisi::sombre);
    // Le mode change une fois, et l'adoption du thème redessine une fois.
    EXPECT_EQ(SuiviApparence::partage().generation(), generation + 2);
    EXPECT_EQ(session->generationTheme(), 1);
    // The cache holds the theme really adopted, "brume", while the session keeps the served key
    // "inconnu".
    EXPECT_EQ(ApparenceCache::charger().famille->key, u"brume"_qs);

    // The served sides "light" and "dark" become "clair" and "sombre" in the file meant for the
    // sharing box.
    const auto couleurs = J::parse(lireBoite(u"couleurs.json"_qs).toStdString());
    EXPECT_EQ(couleurs["clair"]["fond"], "#ABCDEF");
    EXPECT_EQ(couleurs["clair"]["encre"], "#111111");
    EXPECT_EQ(couleurs["sombre"]["champ"], "#222222");
    // The theme gave two light colours, yet eight are written: those it does not name are filled
    // in. The decoder refuses a file with a colour left out, so a partial side could not be read
    // back on the next line.
    EXPECT_EQ(couleurs["clair"].size(), 8u);
    EXPECT_EQ(Json::decoder<CouleursDesDeuxVersants>(lireBoite(u"couleurs.json"_qs)).sombre.fond, u"#000000"_qs);

    // Relu à l'identique : la génération du thème ne bouge pas.
    scripterDemarrage(200,
                      demarrageAvec({{"ui",
                                      {{"theme", "inconnu"},
                                       {"mode", "dark"},
                                       {"themes", J::array({theme("brume", "#ABCDEF"), theme("nuit", "#000001")})}}}}));
    // Same payload as at startup. If every reading raised the counter, whatever depends on it
    // would be redone each time the startup data is refreshed.
    attendre(session->rafraichirAmorcage());
    EXPECT_EQ(session->generationTheme(), 1);

    // Le choix de l'utilisateur : appliqué, puis envoyé ; une clé inconnue ne fait rien.
    serveur.oublierRequetes();
    // The key is looked up among the served themes before anything is sent, so an unknown one
    // costs no request.
    attendre(session->choisirTheme(u"absent"_qs));
    EXPECT_TRUE(serveur.requetes().empty());
    attendre(session->choisirTheme(u"nuit"_qs));
    EXPECT_EQ(Apparence::famille().key, u"nuit"_qs);
    EXPECT_EQ(session->generationTheme(), 2);
    // Only the theme travels; the mode is not sent along with it, just as the mode below goes
    // alone.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/theme")), J({{"theme", "nuit"}}));

    // Le mode : la génération du thème monte toujours, celle de l'apparence seulement s'il change.
    const int suivi = SuiviApparence::partage().generation();
    // Dark is already the current mode, so this call separates the two counters: the theme's goes
    // from 2 to 3, the appearance's stays where it was.
    attendre(session->choisirMode(ModeChoisi::sombre));
    EXPECT_EQ(session->generationTheme(), 3);
    EXPECT_EQ(SuiviApparence::partage().generation(), suivi);
    attendre(session->choisirMode(ModeChoisi::automatique));
    EXPECT_EQ(SuiviApparence::partage().generation(), suivi + 1);
    // Automatic mode is sent as an explicit null, not as a word and not by leaving the key out.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/theme")), J({{"mode", nullptr}}));
}

// Neither a startup nor a connection takes place here: the constructor alone must put back the
// theme and the mode from the cache. The order matters, since the cache has to be filled before
// the second session is built.
TEST_F(BancSession, lApparenceGardeeEstRepriseALaCreation) {
    ApparenceCache::enregistrer(Json::decoder<ThemeServi>(QByteArray::fromStdString(theme("brume", "#ABCDEF").dump())),
                                ModeChoisi::clair);
    // The current appearance is shared by the process. Without this reset, the last checks could
    // pass on a value left by something else.
    Apparence::reinitialiser();
    Session autre(QUrl(QString::fromStdString(serveur.base())));
    EXPECT_EQ(autre.themeChoisi(), u"brume"_qs);
    EXPECT_EQ(autre.mode(), ModeChoisi::clair);
    EXPECT_EQ(Apparence::famille().key, u"brume"_qs);
    EXPECT_EQ(Apparence::mode(), ModeChoisi::clair);
}

// ---- Boîte de partage ----

TEST_F(BancSession, lePartageEnAttente) {
    // Opening a file does not create its parent folders, so this also makes "partage" for the
    // deposits below. The "pieces" folder itself is there to be removed at the end.
    QDir().mkpath(cheminBoite(u"partage/pieces"_qs));
    // ASSERT_TRUE needs a function returning void and leaves only this lambda when it fails, not
    // the test. The file is closed when f is destroyed, so its content is complete before the
    // session reads it.
    auto deposer = [&](const QByteArray& json) {
        QFile f(cheminBoite(u"partage/attente.json"_qs));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    };
    struct Cas {
        const char* nom;
        QByteArray json;
        bool publie;
    };
    // The valid case has to stay last: the check after the loop reads the share it published.
    const Cas cas[] = {
        {"sans pièce : ignoré", R"({"pieces":[]})", false},
        {"une pièce sans type : illisible", R"({"pieces":[{"id":"p","nom":"a.pdf","fichier":"a"}]})", false},
        {"pas du JSON", "{", false},
        {"une pièce, une clé inconnue en plus",
         R"({"conversationId":"c1","pieces":[{"id":"p","nom":"a.pdf","type":"application/pdf","fichier":"a"}],"futur":1})",
         true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // An unreadable file leaves the previous share in place, so each case starts from none;
        // otherwise the result of one could hide that of the next.
        session->oublierLePartage();
        deposer(c.json);
        session->releverLePartage();
        EXPECT_EQ(session->partageEnAttente().has_value(), c.publie);
        // La session lit seulement : le fichier reste.
        EXPECT_TRUE(QFile::exists(cheminBoite(u"partage/attente.json"_qs)));
    }
    EXPECT_EQ(session->partageEnAttente()->conversationId, u"c1"_qs);

    // Un partage illisible ensuite laisse le précédent publié.
    deposer("{}");
    session->releverLePartage();
    EXPECT_TRUE(session->partageEnAttente());

    // Emptying removes the waiting file and the whole folder of pieces, but keeps the "partage"
    // folder around them.
    BoitePartage::viderAttente();
    EXPECT_FALSE(QFile::exists(cheminBoite(u"partage/attente.json"_qs)));
    EXPECT_FALSE(QDir(cheminBoite(u"partage/pieces"_qs)).exists());
    EXPECT_TRUE(QDir(cheminBoite(u"partage"_qs)).exists());
}

TEST(BoitePartage, unNomDePieceNeChoisitPasDeDossier) {
    QTemporaryDir dossier;
    // The root is held by static functions and outlives this test, which is why it ends with
    // remettre().
    BoitePartage::installerRacine(dossier.path());
    // A name coming from the waiting file must stay a plain file name. Separators of both kinds,
    // the two dot names and the empty name are turned down, so "../attente.json" cannot lead out
    // of "partage/pieces".
    for (const char* nom : {"", ".", "..", "../attente.json", "a/b", "a\\b"})
        EXPECT_FALSE(BoitePartage::cheminDePiece(QString::fromUtf8(nom))) << nom;
    EXPECT_EQ(BoitePartage::cheminDePiece(u"photo.jpg"_qs), dossier.filePath(u"partage/pieces/photo.jpg"_qs));

    // Écrits d'un coup, lisibles du seul utilisateur.
    ASSERT_TRUE(BoitePartage::ecrireDiscussions({{u"c1"_qs, u"Une"_qs}}));
    // Qt reports the rights of the file's owner and those of the current user separately. Here
    // they are the same person, so read and write for one user show up as four flags, and nothing
    // for group or others.
    EXPECT_EQ(QFile::permissions(dossier.filePath(u"discussions.json"_qs)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QFile f(dossier.filePath(u"discussions.json"_qs));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), R"([{"id":"c1","titre":"Une"}])");
    // Le même contenu ne récrit pas le fichier ; un autre, si.
    const auto inode = [&] {
        struct stat s {};
        return ::stat(QFile::encodeName(f.fileName()).constData(), &s) == 0 ? s.st_ino : ino_t{0};
    };
    const ino_t premier = inode();
    ASSERT_TRUE(BoitePartage::ecrireDiscussions({{u"c1"_qs, u"Une"_qs}}));
    EXPECT_EQ(inode(), premier);
    ASSERT_TRUE(BoitePartage::ecrireDiscussions({{u"c1"_qs, u"Une autre"_qs}}));
    // f still holds the first file open here, so the system cannot give its inode number to the
    // new one. Closing f earlier could make this comparison fail by chance.
    EXPECT_NE(inode(), premier);
    f.close();
    // Opened again by name: the handle used until now pointed at the replaced file and would have
    // shown the old title.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), R"([{"id":"c1","titre":"Une autre"}])");

    // Sans boîte, rien ne s'écrit et rien ne se lit.
    BoitePartage::installerRacine(std::nullopt);
    EXPECT_FALSE(BoitePartage::ecrireCouleurs({}));
    EXPECT_FALSE(BoitePartage::lireAttente());
    BoitePartage::viderAttente();
    BoitePartage::remettre();
}

TEST(BoitePartage, uneCouleurQuiManqueRendLeFichierIllisible) {
    // Starting from encoded default values gives a complete file, so the single key erased below
    // is the only reason for the refusal.
    J j = J::parse(Json::encoder(CouleursDesDeuxVersants{}).toStdString());
    EXPECT_EQ(j["sombre"]["fond"], "#201127");
    j["clair"].erase("champ");
    EXPECT_THROW(Json::decoder<CouleursDesDeuxVersants>(QByteArray::fromStdString(j.dump())), Json::ErreurDecodage);
}

// ---- Projets, profil, modèles, ressources ----

TEST_F(BancSession, projetsEtProfil) {
    // À l'étape de connexion, le profil n'est pas lu.
    attendre(session->chargerProfilSiBesoin());
    EXPECT_EQ(nombre("/api/assistant/me/profil"), 0);

    connecter();
    ReponseScriptee panne;
    panne.statut = 500;
    serveur.scripter("GET", "/api/assistant/me/profil", panne);
    // This first reading meets the scripted error and must leave no profile behind, nor mark the
    // account as read.
    attendre(session->chargerProfilSiBesoin());
    EXPECT_FALSE(session->profil());
    attendre(session->chargerProfilSiBesoin());  // après un échec, relu
    ASSERT_TRUE(session->profil());
    EXPECT_EQ(session->profil()->id.toStdString(), idCompte);
    attendre(session->chargerProfilSiBesoin());  // une fois par compte
    // Two in all: the failed reading and the one that succeeded. The third call finds the profile
    // already there.
    EXPECT_EQ(nombre("/api/assistant/me/profil"), 2);

    // Created straight through the API, so the session does not know the project until
    // chargerProjets() reads the list.
    const auto cree = attendre(session->api().send<API::ProjetCree>(&proprietaire, u"/api/assistant/projets"_qs, "POST",
                                                                    API::NouveauProjet{u"Projet A"_qs, {}, {}}));
    attendre(session->chargerProjets());
    ASSERT_EQ(session->projets().size(), 1);
    EXPECT_EQ(session->projetConnu(cree.id)->name, u"Projet A"_qs);
    EXPECT_FALSE(session->projetConnu(std::nullopt));
    EXPECT_FALSE(session->projetConnu(u"autre"_qs));

    // L'accord des voix n'est rendu que s'il attend un compte.
    serveur.oublierRequetes();
    // Nothing is waiting yet, so no request may go out; once attend is set, the account's id is
    // what gets handed over.
    attendre(session->rendreQuiParle());
    EXPECT_TRUE(serveur.requetes().empty());
    quiParle.attend = true;
    attendre(session->rendreQuiParle());
    EXPECT_EQ(quiParle.retrouves, QStringList{QString::fromStdString(idCompte)});
}

TEST_F(BancSession, modelesNiveauxEtRessources) {
    garderUneSession();
    // Sans démarrage.
    EXPECT_EQ(session->nomModele(std::nullopt), u"—"_qs);
    EXPECT_EQ(session->niveauParDefaut(), 3);
    EXPECT_TRUE(session->niveaux().isEmpty());
    EXPECT_TRUE(session->ressourcesActives().kb.isEmpty());
    serveur.oublierRequetes();
    session->retenirLeDepart({u"a"_qs}, {});
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/preferences", 1));
    // With no startup data there is no list of what was on offer, so only the two choices are
    // sent. The last body of this test has two more keys.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/preferences")),
              J({{"kb", J::array({"a"})}, {"connections", J::array()}}));

    // The preferences name connections but no knowledge bases, and the resources offer bases but
    // no connections. The two lists are thus resolved in different ways below.
    scripterDemarrage(200, demarrageAvec({{"defaultNiveau", 2},
                                          {"resources",
                                           {{"kb", J::array({{{"id", "k1"}, {"slug", "rh"}, {"name", "RH"}},
                                                             {{"id", "k2"}, {"slug", "doc"}, {"name", "Doc"}}})},
                                            {"connections", J::array()},
                                            {"mailboxes", J::array()}}},
                                          {"prefs", {{"connections", J::array({"agenda"})}}}}));
    attendre(session->demarrer());
    EXPECT_EQ(session->nomModele(std::nullopt), u"Rapide"_qs);
    // An id that names no served model is returned as it is.
    EXPECT_EQ(session->nomModele(u"m9"_qs), u"m9"_qs);
    EXPECT_EQ(session->niveauParDefaut(), 2);
    const auto r = session->ressourcesActives();
    // With no preference for bases, all those on offer are active, given by slug and not by id.
    // For connections the stored choice is used, even though "agenda" is not among the resources.
    EXPECT_EQ(r.kb, (QStringList{u"rh"_qs, u"doc"_qs}));
    EXPECT_EQ(r.connexions, QStringList{u"agenda"_qs});

    serveur.oublierRequetes();
    session->retenirLeDepart({}, {u"agenda"_qs});
    // An empty choice is a choice: it gives no base at all, where the absence of a preference gave
    // both. It holds at once, before the request is seen to arrive.
    EXPECT_EQ(session->ressourcesActives().kb, QStringList{});
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/preferences", 1));
    // What was on offer goes with what was kept, so "rh" and "doc" can be told apart as declined.
    // The offered connections come from the resources, hence empty although "agenda" is chosen.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/preferences")), J({{"kb", J::array()},
                                                                     {"connections", J::array({"agenda"})},
                                                                     {"kbProposees", J::array({"rh", "doc"})},
                                                                     {"connectionsProposees", J::array()}}));
}

TEST_F(BancSession, lesDemandesEtLesDepots) {
    // The target message can be taken once. Asking for it from c2 gives nothing and also drops it,
    // so c1 then finds nothing either; it must be set again before the call that succeeds.
    session->definirMessageVise(Session::MessageVise{u"c1"_qs, u"m1"_qs});
    EXPECT_FALSE(session->prendreLeMessageVise(u"c2"_qs));  // une autre conversation : perdu
    EXPECT_FALSE(session->prendreLeMessageVise(u"c1"_qs));
    session->definirMessageVise(Session::MessageVise{u"c1"_qs, u"m1"_qs});
    EXPECT_EQ(session->prendreLeMessageVise(u"c1"_qs), u"m1"_qs);

    session->demanderRecherche();
    session->demanderRecherche();
    // A counter and not a flag: two requests in a row remain two distinct changes for whoever
    // watches it.
    EXPECT_EQ(session->rechercheDemandee(), 2);
    EXPECT_TRUE(session->mentionIA());
    session->masquerMentionIA();
    EXPECT_FALSE(session->mentionIA());

    // Les dépôts partent avec l'espace perdu ; les compteurs restent.
    connecter();
    session->definirFilEnCreation(Session::FilEnCreation{u"Titre"_qs, std::nullopt});
    session->definirBrouillonADeposer(Session::Brouillon{u"c1"_qs, u"texte"_qs});
    attendre(session->deconnexion());
    EXPECT_FALSE(session->filEnCreation());
    EXPECT_FALSE(session->brouillonADeposer());
    EXPECT_EQ(session->rechercheDemandee(), 2);
}
