// Les documents d'une propriété « fichier » dans une vraie fenêtre, les envois
// contre la doublure : « Vide » ou seulement « Ajouter un fichier » ; un
// fichier du service cliquable, une autre adresse en simple rangée ; un lot de
// trois dont le second dépasse 100 Mo (le premier joint, le troisième jamais
// envoyé) ; deux fichiers sur une propriété simple ; les retraits ; le rouet
// de la rangée qui se télécharge ; la vue posée dans la rangée de propriété ;
// des lots entiers dans le vrai bloc des propriétés, qui refait ses rangées
// après chaque fichier joint, et le lot qu'une autre note arrête.

#include "Core/API/Familles/FichiersDeNote.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/NotesCollab/DepotDeFichier.h"
#include "Core/PageNote/ProprietesDeNote.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/FichiersDePropriete.h"
#include "UI/EnteteNote/PiecesDeTete.h"
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

using Intention = API::IntentionPropriete;

class Fichiers : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Plateforme::DialoguesDeFichiers::installer(&dialogues);
        Toasts::partage().fermer();
    }
    void TearDown() override {
        delete vue;
        Plateforme::DialoguesDeFichiers::installer(nullptr);
        BancBail::TearDown();
    }
    FichiersDePropriete* monter(ProprieteDeNote p, bool ecrire, bool accepter = true) {
        vue = new FichiersDePropriete(
            std::move(p), ecrire,
            [this, accepter](Intention i) -> QCoro::Task<bool> {
                intentions.append(i);
                co_return accepter;
            },
            [this] { return api1.get(); });
        vue->resize(420, 300);
        vue->show();
        return vue;
    }
    QString fichier(const QString& nom, qint64 taille) {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(taille));
        return f.fileName();
    }
    QAbstractButton* bouton(const QString& nom) const {
        for (auto* b : vue->findChildren<QAbstractButton*>())
            if (b->isVisible() && (b->objectName() == nom || b->accessibleName() == nom))
                return b;
        return nullptr;
    }
    static ProprieteDeNote propriete(bool multiple, QList<ValeurPropriete> valeurs = {}) {
        ProprieteDeNote p;
        p.cle = u"pieces"_qs;
        p.type = u"fichier"_qs;
        p.multiple = multiple;
        p.valeurs = std::move(valeurs);
        return p;
    }

    Plateforme::DialoguesDeFichiersEnMemoire dialogues;
    FichiersDePropriete* vue = nullptr;
    QList<Intention> intentions;
};

// Le vrai bloc des propriétés sur la note n1 de la doublure : il adopte chaque
// note rendue et refait alors ses rangées, la vue des documents avec elles.
class FichiersDansLeBloc : public Fichiers {
protected:
    void TearDown() override {
        FichiersDePropriete::debrancherDesProprietes();
        fenetre.reset();
        modele.reset();
        Fichiers::TearDown();
    }
    void monterLeBloc(bool multiple) {
        fenetre.reset();
        modele.reset();
        serveur.deposer(
            "/notes/n1/proprietes",
            std::string(R"({"proprietes":[{"cle":"pieces","libelle":"Pièces","type":"fichier","multiple":)") +
                (multiple ? "true" : "false") + R"(,"modifiable":true,"valeurs":[]}],"disponibles":[],"genres":[]})");
        const auto note = issueDe(api1->note(&proprietaire, u"n1"_qs, std::nullopt));
        ASSERT_TRUE(note);
        modele = std::make_unique<ProprietesDeNoteModele>(api1.get());
        modele->poser = [this](const NoteDetail& n) { modele->definir(n.id, n.proprietes, true); };
        modele->definir(u"n1"_qs, note->proprietes, true);
        FichiersDePropriete::brancherAuxProprietes();
        fenetre = std::make_unique<QWidget>();
        auto* colonne = new QVBoxLayout(fenetre.get());
        colonne->addWidget(new ProprietesReunion(modele.get(), api1.get(), fenetre.get()));
        colonne->addStretch();
        fenetre->resize(480, 360);
        fenetre->show();
        ASSERT_TRUE(documents());
        serveur.oublierRequetes();
        Toasts::partage().fermer();
    }
    // La vue des documents montrée en ce moment (celles d'avant attendent d'être détruites, cachées).
    FichiersDePropriete* documents() const {
        for (auto* f : fenetre->findChildren<FichiersDePropriete*>())
            if (!f->isHidden() && f->isVisibleTo(fenetre.get()))
                return f;
        return nullptr;
    }
    QWidget* visible(const QString& nom) const {
        FichiersDePropriete* d = documents();
        if (!d)
            return nullptr;
        for (auto* w : d->findChildren<QWidget*>(nom))
            if (w->isVisibleTo(d))
                return w;
        return nullptr;
    }
    // Les noms des fichiers que la propriété porte chez le service, dans l'ordre.
    QStringList joints() const {
        QStringList noms;
        for (const auto& v : magasin("/notes/n1/proprietes/proprietes/0/valeurs")) {
            const std::string url = v.value("valeur", std::string());
            noms << QString::fromStdString(
                magasin("/fichiersDeNote/fichiers/" + url.substr(11) + "/nom").get<std::string>());
        }
        return noms;
    }
    bool enCours() const { return modele->lotsDeFichiers()->enCours(u"pieces"_qs); }

    std::unique_ptr<ProprietesDeNoteModele> modele;
    std::unique_ptr<QWidget> fenetre;
    static inline const std::string depot = "/api/assistant/notes/fichier";
    static inline const std::string patch = "/api/assistant/notes/n1/proprietes";
};

}  // namespace

TEST_F(Fichiers, videOuAjouterEtLesRangeesDesValeurs) {
    // Vide sans droit d'écrire ; avec lui, rien que le bouton d'ajout.
    monter(propriete(true), false);
    EXPECT_TRUE(vue->findChild<Texte*>(u"vide"_qs));
    EXPECT_FALSE(bouton(u"ajouterUnFichier"_qs));
    delete vue;
    monter(propriete(true), true);
    EXPECT_FALSE(vue->findChild<Texte*>(u"vide"_qs));
    ASSERT_TRUE(bouton(u"ajouterUnFichier"_qs));
    delete vue;

    // Seul un fichier du service s'ouvre ; une autre adresse ou un chemin sous l'identifiant restent de simples rangées.
    monter(propriete(true, {{.valeur = u"v1"_qs, .texte = u"Contrat.PDF"_qs, .lien = u"/api/files/f_ab-1"_qs},
                            {.valeur = u"v2"_qs, .texte = u"Site"_qs, .lien = u"https://exemple.fr/a.pdf"_qs},
                            {.valeur = u"v3"_qs, .texte = u"Sous"_qs, .lien = u"/api/files/f_ab/x"_qs}}),
           true);
    ASSERT_TRUE(bouton(u"Contrat.PDF"_qs));
    EXPECT_EQ(bouton(u"Contrat.PDF"_qs)->accessibleDescription(), u"Ouvre un aperçu du fichier"_qs);
    EXPECT_FALSE(bouton(u"Site"_qs));
    EXPECT_FALSE(bouton(u"Sous"_qs));
    // La vue n'a pas de fond à elle (elle vit dans la rangée de la propriété) : le rendu la pose
    // sur une fenêtre au fond du thème, faite en clair puis passée dans l'aspect voulu.
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(a).toStdString());
        Rendus::Feuille hote(Aspect::clair);
        hote.setAttribute(Qt::WA_DontShowOnScreen, false);
        hote.resize(420, 200);
        auto* rendue = new FichiersDePropriete(
            propriete(true, {{.valeur = u"v1"_qs, .texte = u"Contrat.PDF"_qs, .lien = u"/api/files/f_ab-1"_qs},
                             {.valeur = u"v2"_qs, .texte = u"Site"_qs, .lien = u"https://exemple.fr/a.pdf"_qs},
                             {.valeur = u"v3"_qs,
                              .texte = u"Compte rendu du comité de pilotage du troisième trimestre, relu.docx"_qs,
                              .lien = u"/api/files/f_cr"_qs,
                              .note = u"Ajouté par Zoé"_qs}}),
            true, [](Intention) -> QCoro::Task<bool> { co_return true; }, [] { return nullptr; }, &hote);
        rendue->setGeometry(10, 10, 400, 180);
        hote.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&hote));
        const auto croixDeSite = [&]() -> QAbstractButton* {
            for (auto* b : rendue->findChildren<QAbstractButton*>())
                if (b->accessibleName() == u"Retirer Site" && !b->isHidden())
                    return b;
            return nullptr;
        };
        const QPointer<QAbstractButton> avant = croixDeSite();
        ASSERT_TRUE(avant);
        Theme::imposerAspect(&hote, a);
        // Passée en sombre, la vue refait ses rangées après le dessin qui voit l'aspect changé.
        if (a == Aspect::sombre) {
            ASSERT_TRUE(Tests::attendreQue([&] { return !avant; }));
        }
        QAbstractButton* croix = croixDeSite();
        ASSERT_TRUE(croix);
        QApplication::processEvents();
        const QImage image = hote.grab().toImage();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        EXPECT_TRUE(image.save(QStringLiteral(QUOREL_RENDUS) + u"/fichiers-de-propriete-"_qs + Rendus::nomAspect(a) +
                               u".png"_qs));
        // Le fond est celui de l'aspect ; la croix d'une rangée est peinte dans l'encre de l'aspect,
        // plus proche d'elle que de celle de l'autre aspect.
        const QColor fond = Theme::couleur(&Palette::fond, &hote);
        EXPECT_EQ(image.pixelColor(200, 150).name(), fond.name());
        // À l'échelle 4, le trait de la croix a des pixels pleins.
        QImage grand(hote.size() * 4, QImage::Format_ARGB32_Premultiplied);
        grand.setDevicePixelRatio(4);
        hote.render(&grand);
        grand.setDevicePixelRatio(1);
        const QRect cadre(croix->mapTo(&hote, QPoint(0, 0)) * 4, croix->size() * 4);
        const auto ecart = [](QColor x, QColor y) {
            return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
        };
        QColor encre = fond;
        for (int y = cadre.top(); y <= cadre.bottom(); ++y)
            for (int x = cadre.left(); x <= cadre.right(); ++x)
                if (ecart(grand.pixelColor(x, y), fond) > ecart(encre, fond))
                    encre = grand.pixelColor(x, y);
        const Aspect autre = a == Aspect::sombre ? Aspect::clair : Aspect::sombre;
        const QColor voulue = Apparence::couleur(&Palette::encreAttenuee).resoudre(a);
        const QColor etrangere = Apparence::couleur(&Palette::encreAttenuee).resoudre(autre);
        EXPECT_LT(ecart(encre, voulue), ecart(encre, etrangere)) << encre.name().toStdString();
    }
    // Retirer dans une propriété multiple : la valeur nommée.
    ASSERT_TRUE(bouton(u"Retirer Site"_qs));
    QTest::mouseClick(bouton(u"Retirer Site"_qs), Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return intentions.size() == 1; }));
    EXPECT_EQ(intentions[0], Intention::retirer(u"pieces"_qs, u"v2"_qs));
    delete vue;
    // Dans une propriété simple : la valeur posée à nul.
    intentions.clear();
    monter(propriete(false, {{.valeur = u"v1"_qs, .texte = u"Devis.docx"_qs, .lien = u"/api/files/f_d"_qs}}), true);
    QTest::mouseClick(bouton(u"Retirer Devis.docx"_qs), Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return intentions.size() == 1; }));
    EXPECT_EQ(intentions[0], Intention::poser(u"pieces"_qs, std::nullopt));
}

TEST_F(Fichiers, lesMesuresDeLAjoutEtDeLaCroix) {
    const QString longNom = u"Compte rendu du comité de pilotage du troisième trimestre, version relue.docx"_qs;
    monter(propriete(true, {{.valeur = u"v1"_qs, .texte = u"Contrat.pdf"_qs, .lien = u"/api/files/f_c"_qs},
                            {.valeur = u"v2"_qs, .texte = longNom, .lien = u"/api/files/f_l"_qs}}),
           true);
    QApplication::processEvents();
    // « Ajouter un fichier » : le plus de 12, puis le texte de 13 à 6 points, tous deux dans l'encre des liens ;
    // le bouton n'est que cette ligne.
    QAbstractButton* ajouter = bouton(u"ajouterUnFichier"_qs);
    ASSERT_TRUE(ajouter);
    auto* plus = ajouter->findChild<PictoVue*>();
    auto* texte = ajouter->findChild<Texte*>();
    ASSERT_TRUE(plus && texte);
    EXPECT_EQ(plus->picto(), Picto::plus);
    EXPECT_EQ(plus->size(), QSize(12, 12));
    EXPECT_EQ(texte->x() - (plus->x() + plus->width()), 6);
    EXPECT_EQ(texte->text(), FichiersDePropriete::titreAjouter);
    EXPECT_EQ(texte->font().pointSizeF(), Typographie::texte(13, QFont::Normal).pointSizeF());
    EXPECT_EQ(texte->font().weight(), QFont::Normal);
    EXPECT_EQ(texte->couleur(), Theme::couleur(&Palette::lien, vue));
    EXPECT_EQ(ajouter->width(), texte->x() + texte->width());
    // La croix : un carré cliquable de 24, la croix de 12 en son centre ; la rangée d'une ligne a sa hauteur.
    QAbstractButton* croix = bouton(u"Retirer Contrat.pdf"_qs);
    ASSERT_TRUE(croix);
    EXPECT_EQ(croix->size(), QSize(24, 24));
    auto* trait = croix->findChild<PictoVue*>();
    ASSERT_TRUE(trait);
    EXPECT_EQ(trait->picto(), Picto::croix);
    EXPECT_EQ(trait->geometry(), QRect(6, 6, 12, 12));
    EXPECT_EQ(croix->parentWidget()->height(), 24);
    // Le fichier ne s'ouvre que sur son pictogramme et son nom : un espace libre le sépare de la croix.
    QAbstractButton* ouvrir = bouton(u"Contrat.pdf"_qs);
    ASSERT_TRUE(ouvrir);
    EXPECT_LT(ouvrir->geometry().right() + 6, croix->x() - 100);
    // Un nom trop long pour la ligne passe à la ligne contre la croix, pas avant.
    QAbstractButton* longue = bouton(longNom);
    QAbstractButton* croixLongue = bouton(u"Retirer "_qs + longNom);
    ASSERT_TRUE(longue && croixLongue);
    EXPECT_GE(croixLongue->x(), longue->geometry().right() + 1 + 6);
    EXPECT_LE(croixLongue->x(), longue->geometry().right() + 1 + 6 + 2);
    EXPECT_GT(longue->height(), 24) << "deux lignes";
}

TEST_F(Fichiers, unLotSArreteAuFichierTropGros) {
    const std::string route = "/api/assistant/notes/fichier";
    dialogues.aOuvrir = {fichier(u"a.txt"_qs, 10), fichier(u"gros.pdf"_qs, DepotDeFichier::tailleMax + 1),
                         fichier(u"c.txt"_qs, 10)};
    monter(propriete(true), true);
    QTest::mouseClick(bouton(u"ajouterUnFichier"_qs), Qt::LeftButton);
    // La boîte : plusieurs fichiers, les extensions acceptées.
    ASSERT_EQ(dialogues.ouvertures.size(), 1);
    EXPECT_TRUE(dialogues.ouvertures[0].plusieurs);
    EXPECT_TRUE(dialogues.ouvertures[0].types.value(0).motifs.contains(u"*.markdown"_qs));
    EXPECT_TRUE(vue->depot());
    EXPECT_FALSE(bouton(u"ajouterUnFichier"_qs)) << "l'ajout se cache pendant le lot";
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->depot(); }));
    ASSERT_EQ(intentions.size(), 1);
    EXPECT_EQ(intentions[0].genre, Intention::Genre::ajouter);
    EXPECT_TRUE(intentions[0].texte.startsWith(u"/api/files/f_"_qs));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, FichiersDeNote::tropGros);
    EXPECT_EQ(requetesSur(route).size(), 1u) << "ni le trop gros ni le suivant ne partent";
    EXPECT_FALSE(vue->findChild<QWidget*>(u"depotEnCours"_qs) &&
                 vue->findChild<QWidget*>(u"depotEnCours"_qs)->isVisible());
    // Un enfant ajouté à une disposition montrée se montre au tour de boucle suivant.
    EXPECT_TRUE(Tests::attendreQue([&] { return bouton(u"ajouterUnFichier"_qs) != nullptr; }));
}

TEST_F(Fichiers, uneProprieteSimplePoseChaqueFichierDansLOrdre) {
    dialogues.aOuvrir = {fichier(u"premier.txt"_qs, 4), fichier(u"second.txt"_qs, 4)};
    monter(propriete(false), true);
    vue->ajouter();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->depot(); }));
    ASSERT_EQ(intentions.size(), 2);
    for (const auto& i : intentions)
        EXPECT_EQ(i.genre, Intention::Genre::poser);
    EXPECT_EQ(requetesSur("/api/assistant/notes/fichier").size(), 2u);
    // Chaque intention pose le fichier envoyé à son rang : le service les a gardés sous leur nom.
    const char* noms[] = {"premier.txt", "second.txt"};
    for (int i = 0; i < 2; ++i) {
        const QString url = intentions[i].valeur.value_or(QString());
        ASSERT_TRUE(url.startsWith(u"/api/files/"_qs)) << i;
        EXPECT_EQ(magasin("/fichiersDeNote/fichiers/" + url.mid(11).toStdString() + "/nom"), noms[i]);
    }
}

TEST_F(Fichiers, leRouetSurLaRangeeQuiSeTelecharge) {
    // Le fichier se fait attendre ; seule sa rangée montre le rouet, à la place du pictogramme.
    serveur.scripter("GET", "/api/files/f_lent",
                     {.statut = 200, .corps = "lent", .entetes = {{"Content-Type", "text/plain"}},
                      .delai = std::chrono::milliseconds(1500)});
    monter(propriete(true, {{.valeur = u"v1"_qs, .texte = u"Lent.txt"_qs, .lien = u"/api/files/f_lent"_qs},
                            {.valeur = u"v2"_qs, .texte = u"Autre.txt"_qs, .lien = u"/api/files/f_autre"_qs}}),
           false);
    const auto rangee = [this](const QString& nom) {
        for (auto* r : vue->findChildren<QWidget*>(u"valeurDeFichier"_qs))
            for (auto* b : r->findChildren<QAbstractButton*>())
                if (b->accessibleName() == nom)
                    return r;
        return static_cast<QWidget*>(nullptr);
    };
    const auto rouetVisible = [&](const QString& nom) {
        auto* r = rangee(nom)->findChild<QWidget*>(u"rouetDuFichier"_qs);
        return r && r->isVisibleTo(vue);
    };
    const auto pictoVisible = [&](const QString& nom) {
        auto* p = rangee(nom)->findChild<QWidget*>(u"pictoDuFichier"_qs);
        return p && p->isVisibleTo(vue);
    };
    ASSERT_TRUE(rangee(u"Lent.txt"_qs) && rangee(u"Autre.txt"_qs));
    EXPECT_FALSE(rouetVisible(u"Lent.txt"_qs));
    QTest::mouseClick(bouton(u"Lent.txt"_qs), Qt::LeftButton);
    // L'ouvreur publie l'adresse qui se télécharge, pas le nom.
    ASSERT_EQ(vue->ouvreur()->enCours(), std::optional(u"/api/files/f_lent"_qs));
    EXPECT_TRUE(rouetVisible(u"Lent.txt"_qs));
    EXPECT_FALSE(pictoVisible(u"Lent.txt"_qs));
    EXPECT_FALSE(rouetVisible(u"Autre.txt"_qs));
    EXPECT_TRUE(pictoVisible(u"Autre.txt"_qs));
    // Le fichier arrivé : l'aperçu, et le pictogramme revient.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->ouvreur()->apercu().has_value(); }));
    EXPECT_FALSE(vue->ouvreur()->enCours());
    EXPECT_FALSE(rouetVisible(u"Lent.txt"_qs));
    EXPECT_TRUE(pictoVisible(u"Lent.txt"_qs));
    vue->ouvreur()->fermerLApercu();
}

TEST_F(Fichiers, laRangeeDUneProprieteFichierMontreSesDocuments) {
    const auto p = propriete(true, {{.valeur = u"v1"_qs, .texte = u"Contrat.pdf"_qs, .lien = u"/api/files/f_c"_qs}});
    const auto envoyer = [this](Intention i) -> QCoro::Task<bool> {
        intentions.append(i);
        co_return true;
    };
    // Sans le module des notes, la valeur se montre comme une autre.
    {
        LigneProprieteVue ligne(api1.get(), p, true, false, std::nullopt, {}, {}, envoyer);
        EXPECT_EQ(ligne.fichiers(), nullptr);
    }
    FichiersDePropriete::brancherAuxProprietes();
    auto ligne = std::make_unique<LigneProprieteVue>(api1.get(), p, true, false, std::nullopt,
                                                     std::function<void()>{}, std::function<void()>{}, envoyer);
    FichiersDePropriete::debrancherDesProprietes();
    auto* fichiers = qobject_cast<FichiersDePropriete*>(ligne->fichiers());
    ASSERT_NE(fichiers, nullptr);
    ligne->resize(420, 200);
    ligne->show();
    EXPECT_TRUE(fichiers->isVisibleTo(ligne.get()));
    // Le retrait passe par l'envoi de la rangée.
    QAbstractButton* retirer = nullptr;
    for (auto* b : fichiers->findChildren<QAbstractButton*>())
        if (b->accessibleName() == u"Retirer Contrat.pdf")
            retirer = b;
    ASSERT_NE(retirer, nullptr);
    QTest::mouseClick(retirer, Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return intentions.size() == 1; }));
    EXPECT_EQ(intentions[0], Intention::retirer(u"pieces"_qs, u"v1"_qs));
}

TEST_F(FichiersDansLeBloc, unLotVaJusquAuBoutQuandLeBlocRefaitSesRangees) {
    struct Cas {
        const char* nom;
        bool multiple;
        QList<std::pair<QString, qint64>> choisis;
        QStringList joints;  // ce que porte la propriété à la fin, dans l'ordre
        size_t envois;       // fichiers reçus par le service, chacun suivi de son intention
        bool tropGros;
    };
    const Cas cas[] = {
        {"trois fichiers, tous joints dans l'ordre",
         true,
         {{u"a.txt"_qs, 4}, {u"b.pdf"_qs, 5}, {u"c.md"_qs, 6}},
         {u"a.txt"_qs, u"b.pdf"_qs, u"c.md"_qs},
         3,
         false},
        {"le second trop gros : le premier reste, le troisième ne part pas",
         true,
         {{u"a.txt"_qs, 4}, {u"gros.pdf"_qs, DepotDeFichier::tailleMax + 1}, {u"c.txt"_qs, 4}},
         {u"a.txt"_qs},
         1,
         true},
        {"une propriété simple pose chacun, le dernier reste",
         false,
         {{u"premier.txt"_qs, 4}, {u"second.txt"_qs, 4}},
         {u"second.txt"_qs},
         2,
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        monterLeBloc(c.multiple);
        dialogues.aOuvrir.clear();
        for (const auto& [nom, taille] : c.choisis)
            dialogues.aOuvrir << fichier(nom, taille);
        // Le second envoi se fait attendre : la vue refaite après le premier fichier joint montre le dépôt.
        serveur.scripter("POST", depot, {.garderLaReponse = true});
        serveur.scripter("POST", depot, {.delai = std::chrono::milliseconds(800), .garderLaReponse = true});
        const QPointer<FichiersDePropriete> premiere = documents();
        QAbstractButton* ajouter = nullptr;
        for (auto* b : premiere->findChildren<QAbstractButton*>(u"ajouterUnFichier"_qs))
            if (b->isVisibleTo(premiere))
                ajouter = b;
        ASSERT_TRUE(ajouter);
        QTest::mouseClick(ajouter, Qt::LeftButton);
        EXPECT_TRUE(enCours());
        if (c.envois > 1) {
            ASSERT_TRUE(Tests::attendreQue([&] { return !premiere && documents() && visible(u"depotEnCours"_qs); }))
                << "la vue refaite suit le lot de l'ancienne";
            EXPECT_FALSE(visible(u"ajouterUnFichier"_qs));
        }
        ASSERT_TRUE(Tests::attendreQue([&] { return !enCours(); }, 10000));
        ASSERT_TRUE(Tests::attendreQue([&] { return !premiere && !visible(u"depotEnCours"_qs); }));
        EXPECT_EQ(requetesSur(depot).size(), c.envois);
        const auto intentions = requetesSur(patch);
        ASSERT_EQ(intentions.size(), c.envois);
        for (const auto& i : intentions)
            EXPECT_TRUE(corpsDe(i).contains(c.multiple ? "ajouter" : "valeur")) << i.corps;
        EXPECT_EQ(joints(), c.joints);
        if (c.tropGros) {
            ASSERT_TRUE(Toasts::partage().courant());
            EXPECT_EQ(Toasts::partage().courant()->texte, FichiersDeNote::tropGros);
        } else {
            EXPECT_FALSE(Toasts::partage().courant());
        }
        // La vue montrée à la fin : les fichiers joints et le bouton d'ajout revenu.
        ASSERT_TRUE(Tests::attendreQue([&] {
            return documents() &&
                   documents()->findChildren<QWidget*>(u"valeurDeFichier"_qs).size() == c.joints.size() &&
                   visible(u"ajouterUnFichier"_qs);
        }));
        serveur.oublierScripts();
    }
}

TEST_F(FichiersDansLeBloc, uneAutreNoteArreteLeLotSansRienJoindre) {
    monterLeBloc(true);
    dialogues.aOuvrir = {fichier(u"a.txt"_qs, 4), fichier(u"b.txt"_qs, 4)};
    serveur.scripter("POST", depot, {.delai = std::chrono::milliseconds(600), .garderLaReponse = true});
    documents()->ajouter();
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur(depot).empty(); }));
    // Le bloc passe à n2 pendant l'envoi du premier fichier : rien ne se joint, ni à n1 ni à n2.
    modele->definir(u"n2"_qs, std::nullopt, true);
    EXPECT_FALSE(enCours());
    laisserPasser(1200);
    EXPECT_EQ(requetesSur(depot).size(), 1u);
    EXPECT_TRUE(requetesSur(patch).empty());
    EXPECT_TRUE(requetesSur("/api/assistant/notes/n2/proprietes").empty());
    EXPECT_FALSE(Toasts::partage().courant());
}
