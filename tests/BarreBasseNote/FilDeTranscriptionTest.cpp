// Le fil du panneau de la transcription : les repères d'heure servis, la
// première page gardée par clé de lecture, le squelette et les états vides,
// le suivi du bas et « Revenir au direct », les pages précédentes et la suite. Contre la doublure du service lue
// par le vrai client, sur l'horloge virtuelle.
#include "Core/API/API.h"
#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/BarreBasseNote/ListeDesToursServis.h"
#include "UI/BarreBasseNote/PremieresPages.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/Composants/Texte.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>
#include "UI/Composants/MenuQuorel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace BarreBasseNote;

// ---- Le suivi du bas, pur ----

namespace {

struct CasDeSuivi {
    const char* nom;
    bool suivreAvant;
    QRectF avant;
    double vueAvant;
    QRectF cadre;
    double vue;
    bool direct;
    bool suivre;
    bool descendre;
};

}  // namespace

TEST(SuiviDuDirect, UneTableDeDefilements) {
    // Un contenu de 1000 points dans une vue de 300 : à la fin, son haut est à -700.
    const CasDeSuivi cas[] = {
        // Contenu inchangé, même vue : défilement de l'utilisateur.
        {"à la fin, rien ne bouge", true, {0, -700, 400, 1000}, 300, {0, -700, 400, 1000}, 300, true, true, false},
        {"remonté de 24 points : suit encore",
         false,
         {0, -600, 400, 1000},
         300,
         {0, -676, 400, 1000},
         300,
         true,
         true,
         false},
        {"remonte de plus d'un demi-point",
         true,
         {0, -676, 400, 1000},
         300,
         {0, -670, 400, 1000},
         300,
         true,
         false,
         false},
        {"descend sans atteindre la fin : rien ne change",
         false,
         {0, -600, 400, 1000},
         300,
         {0, -640, 400, 1000},
         300,
         true,
         false,
         false},
        {"descend loin de la fin en suivant : suit encore",
         true,
         {0, -600, 400, 1000},
         300,
         {0, -640, 400, 1000},
         300,
         true,
         true,
         false},
        // La vue change de hauteur, contenu inchangé : pas un défilement.
        {"vue agrandie loin de la fin", true, {0, -600, 400, 1000}, 300, {0, -600, 400, 1000}, 200, true, true, true},
        {"vue agrandie, sans direct", true, {0, -600, 400, 1000}, 300, {0, -600, 400, 1000}, 200, false, true, false},
        // Le contenu grandit (une bulle du direct).
        {"bulle reçue en suivant", true, {0, -700, 400, 1000}, 300, {0, -700, 400, 1060}, 300, true, true, true},
        {"bulle reçue remonté", false, {0, -200, 400, 1000}, 300, {0, -200, 400, 1060}, 300, true, false, false},
        {"bulle reçue près de la fin sans suivre",
         false,
         {0, -700, 400, 1000},
         300,
         {0, -700, 400, 1020},
         300,
         true,
         true,
         true},
        {"bulle reçue, fin déjà visible",
         true,
         {0, -700, 400, 1000},
         300,
         {0, -760, 400, 1060},
         300,
         true,
         true,
         false},
        {"vue sans hauteur", true, {0, -700, 400, 1000}, 300, {0, -700, 400, 1060}, 0, true, true, false},
        // De part et d'autre des seuils : 24 points de la fin, un demi-point de mouvement.
        {"à 24,4 points, remonté de 0,4 : suit encore",
         true,
         {0, -676, 400, 1000},
         300,
         {0, -675.6, 400, 1000},
         300,
         true,
         true,
         false},
        {"à 24,6 points, remonté de 0,6 : ne suit plus",
         true,
         {0, -676, 400, 1000},
         300,
         {0, -675.4, 400, 1000},
         300,
         true,
         false,
         false},
        {"à 24 points d'un contenu qui grandit : suit", false, {0, -700, 400, 1000}, 300, {0, -700, 400, 1024}, 300,
         true, true, true},
        {"à 24,6 points d'un contenu qui grandit : ne suit pas", false, {0, -700, 400, 1000}, 300,
         {0, -700, 400, 1024.6}, 300, true, false, false},
        {"contenu grandi de 0,4 : un défilement, rien ne descend", true, {0, -700, 400, 1000}, 300,
         {0, -700, 400, 1000.4}, 300, true, true, false},
        {"contenu grandi de 0,6 : la vue descend", true, {0, -700, 400, 1000}, 300, {0, -700, 400, 1000.6}, 300,
         true, true, true},
        {"fin à 0,4 point sous la vue : rien ne descend", true, {0, -700, 400, 1000}, 300, {0, -700.2, 400, 1000.6},
         300, true, true, false},
    };
    for (const auto& c : cas) {
        SuiviDuDirect s;
        s.suivre = c.suivreAvant;
        s.cadreVu = c.avant;
        s.hauteurVueVue = c.vueAvant;
        EXPECT_EQ(s.surDefilement(c.cadre, c.vue, c.direct), c.descendre) << c.nom;
        EXPECT_EQ(s.suivre, c.suivre) << c.nom;
        EXPECT_EQ(s.cadreVu, c.cadre) << c.nom;
        EXPECT_EQ(s.hauteurVueVue, c.vue) << c.nom;
    }
}

TEST(FantomeBulles, QuatreBarresPoseesEnBas) {
    const auto b = FantomeBulles::barres(200, 170);
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0], QRectF(0, 20, 110, 30));
    EXPECT_EQ(b[1], QRectF(60, 60, 140, 30));
    EXPECT_EQ(b[2], QRectF(0, 100, 90, 30));
    EXPECT_EQ(b[3], QRectF(80, 140, 120, 30));
}

TEST(CleDeLecture, SuitLaTranscriptionLesNomsEtLesSeances) {
    NoteDetail note;
    note.id = u"n1"_qs;
    EXPECT_EQ(cleDeLecture(note), u"n1|0||0"_qs);
    note.annexes = QList<NoteAnnexe>{{u"synthese"_qs, 5}, {u"transcription"_qs, 420}, {u"transcription"_qs, 9}};
    MiseEnPageNote mep;
    mep.reunion = MiseEnPageReunion{};
    EXPECT_EQ(cleDeLecture(note), u"n1|420||0"_qs);
    TourReunion a;
    a.locuteur = u"Alice"_qs;
    TourReunion b;
    b.locuteur = u"Bruno"_qs;
    mep.reunion->tours = {a, b, a};
    mep.reunion->sessions = QList<SessionReunion>{{}, {}};
    note.layout = mep;
    EXPECT_EQ(cleDeLecture(note), u"n1|420|Alice,Bruno|2"_qs);
}

// ---- Le panneau contre la doublure ----

namespace {

const std::string chemin = "/api/assistant/notes/n1/transcription";

class FilDeTranscription : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        PremieresPagesDeTranscription::vider();
        reduit = Theme::mouvementReduit();
    }
    void TearDown() override {
        Theme::definirMouvementReduit(reduit);
        panneau.reset();
        api.reset();
        serveur.arreter();
        PremieresPagesDeTranscription::vider();
        Rendus::AvecHorloge::TearDown();
    }
    size_t demandes() const {
        size_t n = 0;
        for (const auto& q : serveur.requetes())
            n += q.chemin == chemin;
        return n;
    }
    std::unique_ptr<PanneauTranscriptionDeBarre> ouvrir(QString cle, bool aUneTranscription = true,
                                                        bool attendre = true,
                                                        std::function<void(const QString&)> renommer = {}) {
        PanneauTranscriptionDeBarre::Entrees e;
        e.renommer = std::move(renommer);
        e.noteId = u"n1"_qs;
        e.aUneTranscription = aUneTranscription;
        e.enDirect = true;
        e.cle = std::move(cle);
        e.lireServie = pagesServiesDe(*api, &proprietaire, u"n1"_qs);
        e.surIntervenants = [this](qint64 n) { intervenants.append(n); };
        auto p = std::make_unique<PanneauTranscriptionDeBarre>(modele, e);
        if (attendre) {
            EXPECT_TRUE(Tests::attendreQue([&] { return !p->chargeEnCours(); }));
        }
        return p;
    }
    // Les lignes du fil dans l'ordre : repères et bulles servis ("s-…"), bulles du direct ("d-…").
    static QStringList lignes(const PanneauTranscriptionDeBarre& p) {
        QStringList r;
        if (!p.listeServie()->isHidden())
            for (const auto& m : p.listeServie()->montrees())
                r << m.identite + u' ' + m.texte;
        for (QObject* o : p.zoneDirect()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->objectName().isEmpty())
                continue;
            QString texte;
            if (auto* t = qobject_cast<Texte*>(w))
                texte = t->text();
            else if (const auto l = w->findChildren<Texte*>(); !l.isEmpty())
                texte = l.constLast()->text();
            r << w->objectName() + u' ' + texte;
        }
        return r;
    }
    static QString texteVide(const PanneauTranscriptionDeBarre& p) {
        auto* t = qobject_cast<Texte*>(p.etatVide());
        return t ? t->text() : QString();
    }
    // Les vues nouvelles se montrent, puis le fil se remet en page.
    static void pousser() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // Le temps d'une descente, puis d'une seconde quand la fin a bougé entre-temps.
    void descendre() {
        for (int i = 0; i < 2; ++i) {
            horloge.avancer(PanneauTranscriptionDeBarre::kDescenteMs);
            pousser();
        }
    }
    void direct(int n) {
        modele.modifier([n](ValeursEnregistreur& v) {
            v.noteId = u"n1"_qs;
            v.debut = QDateTime(QDate(2025, 3, 12), QTime(10, 30));
            v.tours.clear();
            for (int i = 0; i < n; ++i)
                v.tours.append({QUuid::createUuid(), i % 2 ? u"Moi"_qs : u"Eux"_qs,
                                u"Passage en direct numéro "_qs + QString::number(i) +
                                    u", assez long pour tenir deux lignes dans la bulle du panneau."_qs,
                                i % 2 ? std::optional(u"micro"_qs) : std::nullopt});
        });
    }
    ServeurLocal serveur;
    std::unique_ptr<API> api;
    QObject proprietaire;
    ModeleEnregistreur modele;
    std::unique_ptr<PanneauTranscriptionDeBarre> panneau;
    QList<qint64> intervenants;
    bool reduit = false;
};

const std::string pageAvecReperes = R"({"intervenants":2,"depuis":0,"tours":[
    {"cote":"gauche","locuteur":"Alice Martin","afficherNom":true,"texte":"On ouvre le budget.","heure":"10:02","lu":true},
    {"cote":"droite","locuteur":"Moi","texte":"Je partage l'écran."},
    {"cote":"gauche","locuteur":"Bruno Petit","afficherNom":true,"texte":"Reprenons après la pause.","heure":"10:41"}],
  "separateurs":[{"avantTour":0,"libelle":"10:00"},{"avantTour":2,"libelle":"10:40"}]})";

}  // namespace

TEST_F(FilDeTranscription, LesReperesServisSeMelentAuxBullesEtSuiventLeFiltre) {
    serveur.scripter("GET", chemin, {200, pageAvecReperes});
    panneau = ouvrir(u"n1|80||0"_qs);
    EXPECT_EQ(lignes(*panneau),
              (QStringList{u"s-0 10:00"_qs, u"s-1 On ouvre le budget."_qs, u"s-2 Je partage l'écran."_qs,
                           u"s-3 10:40"_qs, u"s-4 Reprenons après la pause."_qs}));
    // L'en-tête d'un tour nommé : locuteur, marque lue, heure ; l'aide de la marque.
    ListeDesToursServis* liste = panneau->listeServie();
    const auto premiere = liste->montree(1);
    EXPECT_EQ(premiere.entete, u"Alice Martin · lu à l'écran · 10:02"_qs);
    ASSERT_TRUE(premiere.aide);
    EXPECT_TRUE(premiere.aide->startsWith(u"Nom lu dans la fenêtre de la visio"_qs));
    EXPECT_TRUE(liste->montree(2).entete.isEmpty());
    EXPECT_FALSE(liste->montree(2).aide);
    EXPECT_EQ(intervenants, QList<qint64>{2});
    panneau->resize(460, 420);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        auto* pile = new QVBoxLayout(&f);
        panneau->setParent(&f);
        pile->addWidget(panneau.get());
        Theme::imposerAspect(&f, a);
        f.resize(460, 420);
        Rendus::ecrire(&f, u"transcription-reperes-"_qs + Rendus::nomAspect(a));
        pile->removeWidget(panneau.get());
        panneau->setParent(nullptr);
    }
    // Le filtre, sans casse ni accents, emporte le repère du tour caché.
    panneau->basculerRecherche();
    panneau->champ()->setText(u"  APRES "_qs);
    EXPECT_EQ(lignes(*panneau), (QStringList{u"s-0 10:40"_qs, u"s-1 Reprenons après la pause."_qs}));
    panneau->champ()->setText(u"  facture "_qs);
    EXPECT_TRUE(lignes(*panneau).isEmpty());
    EXPECT_EQ(texteVide(*panneau), u"Aucun passage ne contient « facture »."_qs);
    // Des espaces seuls : aucun filtre.
    panneau->champ()->setText(u"   "_qs);
    EXPECT_EQ(lignes(*panneau).size(), 5);
}

TEST_F(FilDeTranscription, LesToursServisDessinesSePlacentSAffichentEtSeLisent) {
    serveur.scripter("GET", chemin, {200, pageAvecReperes});
    QStringList renommes;
    panneau = ouvrir(u"n1|80||0"_qs, true, true, [&](const QString& nom) { renommes << nom; });
    Rendus::Feuille f(Aspect::clair);
    auto* pile = new QVBoxLayout(&f);
    pile->addWidget(panneau.get());
    f.resize(460, 420);
    f.show();
    pousser();
    ListeDesToursServis* liste = panneau->listeServie();
    ASSERT_EQ(liste->nombreDeMontrees(), 5);
    // À droite les tours « droite », à gauche les autres, jamais plus larges que la largeur permise ;
    // les repères sur toute la largeur ; 8 points entre deux lignes.
    const int permise = int(0.8 * (panneau->defilement()->viewport()->width() - 32));
    EXPECT_EQ(liste->largeurDesBulles(), permise);
    enum class Place { gauche, droite, large };
    const Place places[] = {Place::large, Place::gauche, Place::droite, Place::large, Place::gauche};
    for (qsizetype rang = 0; rang < 5; ++rang) {
        SCOPED_TRACE(rang);
        const QRect c = liste->montree(rang).cadre;
        switch (places[rang]) {
        case Place::large:
            EXPECT_EQ(c.left(), 0);
            EXPECT_EQ(c.width(), liste->width());
            break;
        case Place::gauche:
            EXPECT_EQ(c.left(), 0);
            EXPECT_LE(c.width(), permise);
            break;
        case Place::droite:
            EXPECT_EQ(c.right(), liste->width() - 1);
            EXPECT_LE(c.width(), permise);
            break;
        }
        if (rang > 0) {
            EXPECT_EQ(c.top(), liste->montree(rang - 1).cadre.bottom() + 1 + ListeDesToursServis::kEspace);
        }
        EXPECT_EQ(liste->rangEn(c.center()), rang);
    }
    EXPECT_EQ(liste->height(), liste->montree(4).cadre.bottom() + 1);
    // Une vue plus large permet des bulles plus larges ; plus étroites, leur texte passe à la ligne,
    // et revenues à leur largeur, elles reprennent leur hauteur.
    f.resize(640, 420);
    pousser();
    EXPECT_EQ(liste->largeurDesBulles(), int(0.8 * (panneau->defilement()->viewport()->width() - 32)));
    EXPECT_GT(liste->largeurDesBulles(), permise);
    const int hauteurLarge = liste->montree(1).cadre.height();
    liste->definirLargeurDesBulles(90);
    EXPECT_LE(liste->montree(1).cadre.width(), 90);
    EXPECT_GT(liste->montree(1).cadre.height(), hauteurLarge);
    EXPECT_EQ(liste->height(), liste->montree(4).cadre.bottom() + 1);
    f.resize(460, 420);
    pousser();
    EXPECT_EQ(liste->largeurDesBulles(), permise);
    EXPECT_EQ(liste->montree(1).cadre.height(), hauteurLarge);

    // L'aide de la marque « lu », sur l'en-tête seul.
    const QRect alice = liste->montree(1).cadre;
    const QPoint surLEntete = alice.topLeft() + QPoint(16, 10);
    EXPECT_TRUE(liste->aideEn(surLEntete).value_or(QString()).startsWith(u"Nom lu dans la fenêtre de la visio"_qs));
    EXPECT_FALSE(liste->aideEn(QPoint(alice.left() + 16, alice.bottom() - 4)));
    EXPECT_FALSE(liste->aideEn(liste->montree(4).cadre.topLeft() + QPoint(16, 10)));
    QHelpEvent aide(QEvent::ToolTip, surLEntete, liste->mapToGlobal(surLEntete));
    QApplication::sendEvent(liste, &aide);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), *liste->aideEn(surLEntete));
    QToolTip::hideText();

    // Le menu d'une bulle renomme son locuteur ; un repère n'en a pas.
    // Le menu est le panneau des menus du programme ; sa première entrée choisie.
    const auto menuEn = [&](QPoint point) {
        QString entree;
        QContextMenuEvent e(QContextMenuEvent::Mouse, point, liste->mapToGlobal(point));
        QApplication::sendEvent(liste, &e);
        if (QWidget* fenetre = QApplication::activePopupWidget())
            if (auto* panneau = fenetre->findChild<PanneauDeMenu*>(); panneau && !panneau->lignes().isEmpty()) {
                entree = panneau->lignes().value(0)->element().titre;
                panneau->lignes().value(0)->click();
            }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        return entree;
    };
    EXPECT_EQ(menuEn(alice.center()), u"Renommer « Alice Martin » (lu à l'écran)\u2026"_qs);
    EXPECT_EQ(renommes, QStringList{u"Alice Martin"_qs});
    EXPECT_TRUE(menuEn(liste->montree(0).cadre.center()).isEmpty());
    EXPECT_EQ(renommes.size(), 1);

    // Chaque ligne montrée est un enfant de la liste pour l'accessibilité : son texte, son cadre.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(liste);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::List);
    ASSERT_EQ(a->childCount(), 5);
    const QStringList noms{u"10:00"_qs, u"Alice Martin · lu à l'écran · 10:02, On ouvre le budget."_qs,
                           u"Je partage l'écran."_qs, u"10:40"_qs, u"Bruno Petit · 10:41, Reprenons après la pause."_qs};
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* enfant = a->child(i);
        ASSERT_TRUE(enfant && enfant->isValid()) << i;
        EXPECT_EQ(enfant->text(QAccessible::Name), noms[i]) << i;
        EXPECT_EQ(enfant->parent(), a);
        EXPECT_EQ(a->indexOfChild(enfant), i);
        EXPECT_EQ(enfant->rect(), QRect(liste->mapToGlobal(liste->montree(i).cadre.topLeft()),
                                        liste->montree(i).cadre.size()));
        EXPECT_EQ(a->childAt(enfant->rect().center().x(), enfant->rect().center().y()), enfant) << i;
        EXPECT_FALSE(enfant->state().invisible);
    }
    EXPECT_TRUE(a->child(1)->text(QAccessible::Description).startsWith(u"Nom lu dans la fenêtre"_qs));
    // Le filtre change les enfants : celui d'un tour caché reste lisible, invisible et sans texte.
    QAccessibleInterface* premier = a->child(1);
    panneau->basculerRecherche();
    panneau->champ()->setText(u"après"_qs);
    ASSERT_EQ(a->childCount(), 2);
    EXPECT_EQ(a->child(1)->text(QAccessible::Name), noms[4]);
    ASSERT_EQ(QAccessible::accessibleInterface(QAccessible::uniqueId(premier)), premier);
    EXPECT_TRUE(premier->isValid());
    EXPECT_TRUE(premier->state().invisible);
    EXPECT_TRUE(premier->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(a->indexOfChild(premier), -1);
    panneau->champ()->clear();
    EXPECT_EQ(a->childCount(), 5);
    pile->removeWidget(panneau.get());
    panneau->setParent(nullptr);
}

TEST_F(FilDeTranscription, LaPremierePageEstGardeeParCleDeLecture) {
    serveur.scripter("GET", chemin, {200, pageAvecReperes});
    panneau = ouvrir(u"n1|80|Alice Martin|1"_qs);
    EXPECT_EQ(demandes(), 1u);
    EXPECT_EQ(panneau->lecture(), 1);
    // Rouvert sur la même transcription : rien n'est demandé, et pas de squelette.
    auto autre = ouvrir(u"n1|80|Alice Martin|1"_qs, true, false);
    EXPECT_FALSE(autre->chargeEnCours());
    EXPECT_FALSE(autre->enAttente());
    EXPECT_FALSE(autre->etatVide());
    EXPECT_EQ(autre->toursServis().size(), 3);
    EXPECT_EQ(autre->lecture(), 1);
    EXPECT_EQ(demandes(), 1u);
    EXPECT_EQ(intervenants, (QList<qint64>{2, 2}));
    // Un nom changé : autre clé, la première page relue remplace les pages d'avant.
    serveur.scripter("GET", chemin, {200, R"({"intervenants":1,"depuis":0,"tours":[{"texte":"relu"}]})"});
    autre->changerDeLecture(true, u"n1|80|Alice Marin|1"_qs);
    EXPECT_TRUE(autre->chargeEnCours());
    EXPECT_FALSE(autre->etatVide());  // une relecture ne montre pas de squelette
    ASSERT_TRUE(Tests::attendreQue([&] { return !autre->chargeEnCours(); }));
    EXPECT_EQ(demandes(), 2u);
    EXPECT_EQ(autre->pagesServies().size(), 1);
    EXPECT_EQ(autre->toursServis().first().texte, u"relu"_qs);
    EXPECT_EQ(autre->lecture(), 2);
    EXPECT_EQ(PremieresPagesDeTranscription::taille(), 2);
    // Une première page en échec n'est pas gardée.
    serveur.scripter("GET", chemin, {500, R"({"error":"Service indisponible."})"});
    auto echec = ouvrir(u"n1|90||1"_qs);
    EXPECT_EQ(echec->erreurMontree(), u"La transcription n'a pas pu être chargée."_qs);
    EXPECT_FALSE(PremieresPagesDeTranscription::lire(u"n1|90||1"_qs));
    // La session oublie les pages avec son contexte.
    Session::oublierLesCouches();
    EXPECT_EQ(PremieresPagesDeTranscription::taille(), 0);
    ouvrir(u"n1|80|Alice Martin|1"_qs);
    EXPECT_EQ(demandes(), 4u);
}

TEST_F(FilDeTranscription, LeSqueletteEtLesEtatsVides) {
    // Sans transcription : rien n'est demandé, le message d'attente des paroles.
    panneau = ouvrir(u"n1|0||0"_qs, false, false);
    EXPECT_FALSE(panneau->enAttente());
    EXPECT_EQ(demandes(), 0u);
    EXPECT_EQ(intervenants, QList<qint64>{0});
    EXPECT_EQ(texteVide(*panneau), u"La transcription s'affichera ici dès les premières paroles."_qs);
    // Avec une transcription, tant que la première page se lit : le squelette.
    // La réponse tarde un peu : le squelette se voit le temps du rendu.
    ReponseScriptee lente{200, R"({"intervenants":0,"depuis":0,"tours":[]})"};
    lente.delai = std::chrono::milliseconds(400);
    serveur.scripter("GET", chemin, lente);
    auto attente = ouvrir(u"n1|12||0"_qs, true, false);
    EXPECT_TRUE(attente->enAttente());
    auto* squelette = qobject_cast<FantomeBulles*>(attente->etatVide());
    ASSERT_TRUE(squelette);
    EXPECT_EQ(squelette->accessibleName(), u"Chargement de la transcription"_qs);
    EXPECT_EQ(squelette->height(), 170);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        auto* pile = new QVBoxLayout(&f);
        attente->setParent(&f);
        pile->addWidget(attente.get());
        Theme::imposerAspect(&f, a);
        f.resize(460, 360);
        Rendus::ecrire(&f, u"transcription-squelette-"_qs + Rendus::nomAspect(a));
        pile->removeWidget(attente.get());
        attente->setParent(nullptr);
    }
    ASSERT_TRUE(Tests::attendreQue([&] { return !attente->chargeEnCours(); }));
    EXPECT_FALSE(attente->enAttente());
    EXPECT_EQ(texteVide(*attente), u"La transcription s'affichera ici dès les premières paroles."_qs);
    // Une bulle du direct que le filtre cache emporte la marque du début.
    direct(1);
    EXPECT_EQ(lignes(*attente).size(), 1);
    EXPECT_TRUE(lignes(*attente).first().startsWith(u"d-"_qs));
    attente->basculerRecherche();
    attente->champ()->setText(u"rien de tel"_qs);
    EXPECT_TRUE(lignes(*attente).isEmpty());
    EXPECT_EQ(texteVide(*attente), u"Aucun passage ne contient « rien de tel »."_qs);
}

TEST_F(FilDeTranscription, UneBulleDuDirectVaJusquALaLargeurPermise) {
    panneau = ouvrir(u"n1|0||0"_qs, false, false);
    Rendus::Feuille f(Aspect::clair);
    auto* pile = new QVBoxLayout(&f);
    pile->addWidget(panneau.get());
    // Large : la largeur permise dépasse 420 points, et une bulle longue la prend toute.
    f.resize(900, 420);
    f.show();
    modele.modifier([](ValeursEnregistreur& v) {
        v.noteId = u"n1"_qs;
        v.tours = {{QUuid::createUuid(), u"Eux"_qs,
                    QString(u"Un passage en direct bien plus long qu'une ligne "_qs).repeated(4), std::nullopt}};
    });
    pousser();
    const int permise = int(0.8 * (panneau->defilement()->viewport()->width() - 32));
    ASSERT_GT(permise, 420);
    QWidget* bulle = nullptr;
    for (QWidget* w : panneau->zoneDirect()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->width() > 100)
            bulle = w;
    ASSERT_TRUE(bulle);
    EXPECT_EQ(bulle->width(), permise);
    // Étroit, elle ne dépasse pas la largeur permise.
    f.resize(360, 420);
    pousser();
    EXPECT_LE(bulle->width(), int(0.8 * (panneau->defilement()->viewport()->width() - 32)));
    pile->removeWidget(panneau.get());
    panneau->setParent(nullptr);
}

TEST_F(FilDeTranscription, LeFilSuitLeBasEtRevientAuDirect) {
    Theme::definirMouvementReduit(false);
    panneau = ouvrir(u"n1|0||0"_qs, false, false);
    Rendus::Feuille f(Aspect::clair);
    auto* pile = new QVBoxLayout(&f);
    pile->addWidget(panneau.get());
    f.resize(460, 420);
    f.show();
    direct(12);
    pousser();
    QScrollBar* barre = panneau->defilement()->verticalScrollBar();
    ASSERT_GT(barre->maximum(), 0);
    // Les bulles qui arrivent gardent la fin en vue (en 0,2 s).
    descendre();
    EXPECT_EQ(barre->value(), barre->maximum());
    direct(13);
    pousser();
    descendre();
    EXPECT_EQ(barre->value(), barre->maximum());
    EXPECT_TRUE(panneau->suitLeDirect());
    EXPECT_FALSE(panneau->boutonRevenirAuDirect()->isVisible());
    // L'utilisateur remonte : la vue ne suit plus, « Revenir au direct » paraît.
    barre->setValue(barre->maximum() - 200);
    pousser();
    EXPECT_FALSE(panneau->suitLeDirect());
    EXPECT_TRUE(panneau->boutonRevenirAuDirect()->isVisible());
    const int tenue = barre->value();
    direct(15);
    pousser();
    descendre();
    EXPECT_EQ(barre->value(), tenue);
    EXPECT_LT(barre->value(), barre->maximum());
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(&f, a);
        Rendus::ecrire(&f, u"transcription-revenir-"_qs + Rendus::nomAspect(a));
    }
    // Le bouton ramène à la fin en 0,2 s, puis la vue suit de nouveau.
    panneau->boutonRevenirAuDirect()->click();
    pousser();
    EXPECT_TRUE(panneau->suitLeDirect());
    horloge.avancer(100);
    EXPECT_GT(barre->value(), tenue);
    EXPECT_LT(barre->value(), barre->maximum());
    descendre();
    EXPECT_EQ(barre->value(), barre->maximum());
    EXPECT_FALSE(panneau->boutonRevenirAuDirect()->isVisible());
    // En mouvement réduit, d'un coup.
    barre->setValue(0);
    pousser();
    ASSERT_TRUE(panneau->boutonRevenirAuDirect()->isVisible());
    Theme::definirMouvementReduit(true);
    panneau->boutonRevenirAuDirect()->click();
    pousser();
    EXPECT_EQ(barre->value(), barre->maximum());
    pile->removeWidget(panneau.get());
    panneau->setParent(nullptr);
}

// ---- Les pages servies, sur 1 200 tours de la doublure ----

namespace {

class PagesDeTranscription : public FilDeTranscription {
protected:
    void SetUp() override {
        FilDeTranscription::SetUp();
        oublierLesCookies();
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, u"zoe@example.org"_qs, u"correct cheval pile agrafe"_qs)),
                  API::Connexion::etablie);
        serveur.oublierRequetes();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1})");
        std::string tours;
        for (int i = 0; i < 1200; ++i)
            tours += (i ? "," : "") + std::string(R"({"locuteur":")") + (i % 2 ? "Alice" : "Moi") +
                     R"(","texte":"tour )" + std::to_string(i) + R"("})";
        serveur.deposer("/transcriptions/n1", R"({"intervenants":2,"tours":[)" + tours + "]}");
    }
    void TearDown() override {
        FilDeTranscription::TearDown();
        oublierLesCookies();
    }
    static void oublierLesCookies() {
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
    }
    // Les pages servies plus courtes que demandé.
    void parPage(int n) { serveur.deposer("/transcriptions/n1/parPage", std::to_string(n)); }
    // Les requêtes des pages, "depuis=…&limite=…", dans l'ordre.
    std::vector<std::string> requetesDePages() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == chemin)
                r.push_back(q.requete);
        return r;
    }
    void finir(QCoro::Task<>& t) { ASSERT_TRUE(Tests::attendreQue([&] { return t.isReady(); })); }
};

}  // namespace

TEST_F(PagesDeTranscription, LesDerniersToursPuisLesPrecedentsEtLaSuite) {
    parPage(150);
    panneau = ouvrir(u"n1|1200||0"_qs);
    ASSERT_EQ(requetesDePages(), std::vector<std::string>{"depuis=-200&limite=200"});
    ASSERT_EQ(panneau->pagesServies().size(), 1);
    EXPECT_EQ(panneau->pagesServies().first().depuis, 1000);
    EXPECT_EQ(panneau->toursServis().first().texte, u"tour 1000"_qs);
    EXPECT_EQ(intervenants, QList<qint64>{2});
    ASSERT_TRUE(panneau->boutonPrecedents());
    ASSERT_TRUE(panneau->boutonSuite());

    // « Charger la suite » : une page depuis la suite servie ; la fin atteinte, le bouton s'en va.
    serveur.oublierRequetes();
    panneau->boutonSuite()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->pagesServies().size() == 2; }));
    EXPECT_EQ(requetesDePages(), std::vector<std::string>{"depuis=1150&limite=200"});
    EXPECT_EQ(panneau->toursServis().size(), 200);
    EXPECT_EQ(panneau->toursServis().last().texte, u"tour 1199"_qs);
    EXPECT_FALSE(panneau->boutonSuite());
    EXPECT_FALSE(panneau->chargeEnCours());

    // Les précédents depuis 800, en suivant la suite des pages courtes jusqu'au premier tour chargé.
    parPage(50);
    serveur.oublierRequetes();
    auto precedents = panneau->precedents();
    EXPECT_TRUE(panneau->chargeEnCours());
    EXPECT_FALSE(panneau->boutonPrecedents()->isEnabled());
    finir(precedents);
    EXPECT_EQ(requetesDePages(), (std::vector<std::string>{"depuis=800&limite=200", "depuis=850&limite=150",
                                                           "depuis=900&limite=100", "depuis=950&limite=50"}));
    EXPECT_EQ(panneau->pagesServies().size(), 6);
    EXPECT_EQ(panneau->pagesServies().first().depuis, 800);
    EXPECT_EQ(panneau->toursServis().size(), 400);
    EXPECT_EQ(panneau->toursServis().first().texte, u"tour 800"_qs);
    EXPECT_EQ(panneau->toursServis()[200].texte, u"tour 1000"_qs);
    EXPECT_EQ(lignes(*panneau).first(), u"s-0 tour 800"_qs);
    EXPECT_TRUE(panneau->boutonPrecedents()->isEnabled());

    // Des pages de 5 tours : un clic s'arrête à 20 demandes.
    parPage(5);
    serveur.oublierRequetes();
    panneau->boutonPrecedents()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->pagesServies().size() == 26; }));
    const auto vingt = requetesDePages();
    ASSERT_EQ(vingt.size(), 20u);
    EXPECT_EQ(vingt.front(), "depuis=600&limite=200");
    EXPECT_EQ(vingt.back(), "depuis=695&limite=105");
    EXPECT_EQ(panneau->pagesServies().first().depuis, 600);
    EXPECT_EQ(panneau->toursServis().size(), 500);
    EXPECT_EQ(intervenants, QList<qint64>{2});  // la pagination ne compte pas les intervenants

    // Un second panneau sur la même transcription : la première page gardée, sans demande.
    serveur.oublierRequetes();
    auto second = ouvrir(u"n1|1200||0"_qs, true, false);
    EXPECT_TRUE(requetesDePages().empty());
    ASSERT_EQ(second->pagesServies().size(), 1);
    EXPECT_EQ(second->pagesServies().first().depuis, 1000);
    EXPECT_EQ(second->toursServis().size(), 150);
    EXPECT_FALSE(second->enAttente());
}

TEST_F(PagesDeTranscription, UneLectureDePagesDontLaCleAChangeNePoseRien) {
    // Des précédents, puis une suite, chacun pris par un changement de clé en route.
    const struct {
        const char* nom;
        QCoro::Task<> (PanneauTranscriptionDeBarre::*lire)();
        std::string attendue;
    } cas[] = {
        {"précédents", &PanneauTranscriptionDeBarre::precedents, "depuis=800&limite=200"},
        {"suite", &PanneauTranscriptionDeBarre::suite, "depuis=1150&limite=200"},
    };
    parPage(150);
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        PremieresPagesDeTranscription::vider();
        const QString cle = u"n1|1200||"_qs + QString::number(n++);
        panneau = ouvrir(cle);
        const int lecture = panneau->lecture();
        // La page demandée tarde : la clé change avant qu'elle n'arrive.
        ReponseScriptee lente{
            200, R"({"intervenants":2,"depuis":800,"suite":1000,"tours":[{"locuteur":"Alice","texte":"intrus"}]})"};
        lente.delai = std::chrono::milliseconds(600);
        serveur.scripter("GET", chemin, lente);
        serveur.oublierRequetes();
        auto lecturePages = (panneau.get()->*c.lire)();
        ASSERT_TRUE(Tests::attendreQue([&] { return requetesDePages().size() == 1; }));
        EXPECT_EQ(requetesDePages().front(), c.attendue);
        panneau->changerDeLecture(true, cle + u"|nom"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return panneau->lecture() == lecture + 1; }));
        // La nouvelle première page posée, ses boutons ne dépendent plus de l'ancienne lecture.
        EXPECT_FALSE(panneau->chargeEnCours());
        // Une lecture de la clé nouvelle part ; l'ancienne, finie avant elle, ne lève pas son attente.
        ReponseScriptee plusLente{
            200, R"({"intervenants":2,"depuis":800,"suite":1000,"tours":[{"locuteur":"Alice","texte":"plus tard"}]})"};
        plusLente.delai = std::chrono::milliseconds(1500);
        serveur.scripter("GET", chemin, plusLente);
        auto nouvelle = panneau->precedents();
        EXPECT_TRUE(panneau->chargeEnCours());
        finir(lecturePages);
        EXPECT_TRUE(panneau->chargeEnCours());
        EXPECT_FALSE(panneau->boutonPrecedents()->isEnabled());
        finir(nouvelle);
        ASSERT_EQ(panneau->pagesServies().size(), 2);
        EXPECT_EQ(panneau->toursServis().first().texte, u"plus tard"_qs);
        // Revenue à sa seule première page pour la suite du cas.
        panneau->changerDeLecture(true, cle + u"|nom|2"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return panneau->lecture() == lecture + 2 && !panneau->chargeEnCours(); }));
        EXPECT_EQ(panneau->pagesServies().size(), 1);
        EXPECT_EQ(panneau->pagesServies().first().depuis, 1000);
        for (const TourServi& t : panneau->toursServis())
            EXPECT_NE(t.texte, u"intrus"_qs);
        EXPECT_FALSE(panneau->chargeEnCours());
        EXPECT_TRUE(panneau->boutonPrecedents()->isEnabled());
    }
}

namespace {

// Compte les tours servis déplacés ou redimensionnés.
struct RemisesEnPage final : QObject {
    QWidget* zone = nullptr;
    int remises = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->parentWidget() == zone && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            ++remises;
        return false;
    }
};

}  // namespace

TEST_F(PagesDeTranscription, UnDirectQuiGranditNeDeplacePasLesToursServisAffiches) {
    panneau = ouvrir(u"n1|1200||0"_qs);
    ASSERT_EQ(panneau->toursServis().size(), 200);
    Rendus::Feuille f(Aspect::clair);
    auto* pile = new QVBoxLayout(&f);
    pile->addWidget(panneau.get());
    f.resize(460, 520);
    f.show();
    pousser();
    RemisesEnPage compteur;
    compteur.zone = panneau->zoneServie();
    QApplication::instance()->installEventFilter(&compteur);
    // Une bulle, puis deux, puis cinq : le fil s'allonge en bas, les tours servis restent où ils sont.
    for (int n : {1, 2, 5}) {
        direct(n);
        pousser();
        EXPECT_EQ(compteur.remises, 0) << n;
    }
    QApplication::instance()->removeEventFilter(&compteur);
    pile->removeWidget(panneau.get());
    panneau->setParent(nullptr);
}

TEST_F(PagesDeTranscription, UnChangementDuDirectNeReposePasLesToursServis) {
    panneau = ouvrir(u"n1|1200||0"_qs);
    ASSERT_EQ(panneau->toursServis().size(), 200);
    QPointer<ListeDesToursServis> liste = panneau->listeServie();
    const QRect premier = liste->montree(0).cadre;
    for (int n : {1, 2, 5}) {
        direct(n);
        ASSERT_EQ(panneau->listeServie(), liste.data());
        EXPECT_EQ(liste->montree(0).cadre, premier) << n;
        EXPECT_EQ(liste->nombreDeMontrees(), 200) << n;
        EXPECT_EQ(panneau->zoneDirect()->findChildren<QWidget*>(QRegularExpression(u"^d-"_qs)).size(), n);
    }
    EXPECT_EQ(lignes(*panneau).size(), 200 + 5);
    // Les tours servis, puis la marque du début et les bulles du direct, en bas du fil.
    {
        Rendus::Feuille f(Aspect::clair);
        auto* pile = new QVBoxLayout(&f);
        pile->addWidget(panneau.get());
        f.resize(460, 520);
        f.show();
        pousser();
        // La jointure des deux parties en vue : les derniers tours servis, puis le direct.
        panneau->defilement()->verticalScrollBar()->setValue(panneau->zoneDirect()->y() - 160);
        pousser();
        for (Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(&f, a);
            Rendus::ecrire(&f, u"transcription-servie-et-direct-"_qs + Rendus::nomAspect(a));
        }
        pile->removeWidget(panneau.get());
        panneau->setParent(nullptr);
    }
    // Le filtre, sans casse ni accents, sur le texte et le locuteur : il cache les tours
    // qu'il écarte sans reposer ceux qu'il garde.
    panneau->basculerRecherche();
    panneau->champ()->setText(u"TOUR 119"_qs);
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->rangDeLaLigne(0), -1);
    EXPECT_EQ(panneau->textesMontres(),
              (QStringList{u"tour 1190"_qs, u"tour 1191"_qs, u"tour 1192"_qs, u"tour 1193"_qs,
                           u"tour 1194"_qs, u"tour 1195"_qs, u"tour 1196"_qs, u"tour 1197"_qs, u"tour 1198"_qs,
                           u"tour 1199"_qs}));
    panneau->champ()->setText(u"  álicé "_qs);
    EXPECT_EQ(panneau->textesMontres().size(), 100);
}

// Sur la route du fichier, rien ne s'écrit pendant la réunion : le panneau dit
// que la transcription viendra après l'arrêt, et seulement pour la note qui
// s'enregistre.
TEST_F(FilDeTranscription, LaRouteDuFichierDitQueLaTranscriptionVientApresLArret) {
    const QString apres = u"La transcription sera disponible après l'arrêt de l'enregistrement."_qs;
    const QString paroles = u"La transcription s'affichera ici dès les premières paroles."_qs;
    modele.modifier([](ValeursEnregistreur& v) {
        v.noteId = u"n1"_qs;
        v.surLAppareil = false;
    });
    panneau = ouvrir(u"n1|0||0"_qs, false, false);
    EXPECT_EQ(texteVide(*panneau), apres);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        auto* pile = new QVBoxLayout(&f);
        panneau->setParent(&f);
        pile->addWidget(panneau.get());
        Theme::imposerAspect(&f, a);
        f.resize(460, 300);
        Rendus::ecrire(&f, u"transcription-route-du-fichier-"_qs + Rendus::nomAspect(a));
        pile->removeWidget(panneau.get());
        panneau->setParent(nullptr);
    }
    // Sur l'appareil, les premières paroles s'attendent.
    modele.modifier([](ValeursEnregistreur& v) { v.surLAppareil = true; });
    EXPECT_EQ(texteVide(*panneau), paroles);
    // Une autre note que celle qui s'enregistre n'attend rien de la réunion en cours.
    modele.modifier([](ValeursEnregistreur& v) { v.surLAppareil = false; });
    PanneauTranscriptionDeBarre::Entrees e;
    e.noteId = u"n2"_qs;
    e.enDirect = false;
    e.cle = u"n2|0||0"_qs;
    e.lireServie = pagesServiesDe(*api, &proprietaire, u"n2"_qs);
    PanneauTranscriptionDeBarre autre(modele, e);
    EXPECT_EQ(texteVide(autre), paroles);
}
