#include "Rendus.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QSet>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <QtGui/QScreen>

#include <optional>
#include <string>
#include <vector>

namespace {

class DialoguesFixture : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        fenetre = std::make_unique<Rendus::Feuille>(Aspect::clair);
        fenetre->resize(900, 640);
        fenetre->show();
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Rendus::AvecHorloge::TearDown();
    }
    // Laisse passer le tour de boucle où la feuille place son focus.
    static void tour() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

// Une touche envoyée là où le clavier se trouve : l'élément focalisé de la
// feuille, qui la laisse monter quand il n'en fait rien.
void taper(FeuilleModale* f, int touche, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* cible = f->focusWidget() ? f->focusWidget() : f;
    QKeyEvent appui(QEvent::KeyPress, touche, mods);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, touche, mods);
    QApplication::sendEvent(cible, &relache);
}

bool ouverte(const QPointer<FeuilleModale>& f) {
    return f && f->isVisible();
}

}  // namespace

TEST_F(DialoguesFixture, touchesEntreeCtrlEntreeEchap) {
    enum class Genre { confirmation, information, saisieValide, saisieBlanche };
    struct Cas {
        Genre genre;
        int touche;
        Qt::KeyboardModifiers mods;
        int confirmations;
        bool fermee;
    };
    const Cas cas[] = {
        {Genre::confirmation, Qt::Key_Return, Qt::NoModifier, 1, true},
        {Genre::confirmation, Qt::Key_Enter, Qt::KeypadModifier, 1, true},
        {Genre::confirmation, Qt::Key_Return, Qt::ControlModifier, 1, true},
        {Genre::confirmation, Qt::Key_Escape, Qt::NoModifier, 0, true},
        {Genre::information, Qt::Key_Return, Qt::NoModifier, 0, false},
        {Genre::information, Qt::Key_Return, Qt::ControlModifier, 0, false},
        {Genre::information, Qt::Key_Escape, Qt::NoModifier, 0, true},
        // Dans le champ, Entrée valide une seule fois (pas de seconde validation par la feuille).
        {Genre::saisieValide, Qt::Key_Return, Qt::NoModifier, 1, true},
        {Genre::saisieValide, Qt::Key_Return, Qt::ControlModifier, 1, true},
        {Genre::saisieValide, Qt::Key_Escape, Qt::NoModifier, 0, true},
        {Genre::saisieBlanche, Qt::Key_Return, Qt::NoModifier, 0, false},
        {Genre::saisieBlanche, Qt::Key_Return, Qt::ControlModifier, 0, false},
        {Genre::saisieBlanche, Qt::Key_Escape, Qt::NoModifier, 0, true},
    };
    for (const Cas& c : cas) {
        int confirmations = 0;
        Liaison<QString> texte(c.genre == Genre::saisieBlanche ? QStringLiteral("  \n\t ") : QStringLiteral("Budget"));
        FeuilleDeDialogue* d = nullptr;
        switch (c.genre) {
            case Genre::confirmation:
                d = new ConfirmationQuorel("Supprimer la note ?", "Elle disparaîtra pour tous.", QString("Supprimer"),
                                           true, "Annuler", std::nullopt, [&] { ++confirmations; });
                break;
            case Genre::information:
                d = new ConfirmationQuorel("Lien bloqué", "Cette adresse n'est pas sûre.", std::nullopt, false,
                                           "Annuler", std::nullopt, [&] { ++confirmations; });
                break;
            case Genre::saisieValide:
            case Genre::saisieBlanche:
                d = new SaisieQuorel("Nouveau dossier", std::nullopt, "Nom", "Nom du dossier", texte, "Créer",
                                     [&] { ++confirmations; });
                break;
        }
        QPointer<FeuilleModale> f = d->presenter(fenetre.get());
        tour();
        taper(f, c.touche, c.mods);
        tour();
        EXPECT_EQ(confirmations, c.confirmations) << int(c.genre) << " touche " << c.touche;
        EXPECT_EQ(!ouverte(f), c.fermee) << int(c.genre) << " touche " << c.touche;
        if (f)
            delete f.data();
    }
}

TEST_F(DialoguesFixture, piedDestructifIndicationEtMarquesDEchap) {
    struct Cas {
        std::optional<QString> action;
        bool destructif;
        bool pied;
        std::optional<QString> indication;
        AllureBoutonFeuille allure;
        bool croixEchap;
    };
    const Cas cas[] = {
        {QString("Supprimer"), true, true, QString("Action irréversible."), AllureBoutonFeuille::destructif, false},
        {QString("Continuer"), false, true, std::nullopt, AllureBoutonFeuille::principal, false},
        {std::nullopt, true, false, std::nullopt, AllureBoutonFeuille::principal, true},
    };
    for (const Cas& c : cas) {
        ConfirmationQuorel d("Titre", "Description", c.action, c.destructif, "Garder", std::nullopt, {});
        EXPECT_EQ(Feuilles::touche(d.entete()->boutonFermer()) == Feuilles::Touche::echap, c.croixEchap);
        EXPECT_EQ(d.entete()->boutonFermer()->accessibleName(), "Fermer");
        ASSERT_EQ(d.pied() != nullptr, c.pied);
        if (!d.pied())
            continue;
        auto* p = d.pied();
        EXPECT_EQ(p->indication() ? std::optional(p->indication()->text()) : std::nullopt, c.indication);
        EXPECT_EQ(p->boutonConfirmer()->allure(), c.allure);
        EXPECT_EQ(p->boutonConfirmer()->text(), *c.action);
        EXPECT_EQ(Feuilles::touche(p->boutonConfirmer()), Feuilles::Touche::entree);
        ASSERT_NE(p->boutonAnnuler(), nullptr);
        EXPECT_EQ(p->boutonAnnuler()->text(), "Garder");
        EXPECT_EQ(Feuilles::touche(p->boutonAnnuler()), Feuilles::Touche::echap);
        EXPECT_EQ(p->boutonAutre(), nullptr);
    }
}

TEST_F(DialoguesFixture, lAutreActionFaitLaSiennepuisFerme) {
    struct Cas {
        bool destructif;
        AllureBoutonFeuille allure;
    };
    const Cas cas[] = {{false, AllureBoutonFeuille::secondaire}, {true, AllureBoutonFeuille::secondaireDestructif}};
    for (const Cas& c : cas) {
        std::vector<std::string> journal;
        auto* d = new ConfirmationQuorel(
            "Quitter la réunion ?", "L'enregistrement continue.", QString("Quitter"), false, "Rester",
            ActionFeuille{"Arrêter l'enregistrement", Picto::carre, c.destructif, [&] { journal.push_back("autre"); }},
            [&] { journal.push_back("confirmer"); });
        QPointer<FeuilleModale> f = d->presenter(fenetre.get());
        tour();
        auto* autre = d->pied()->boutonAutre();
        ASSERT_NE(autre, nullptr);
        EXPECT_EQ(autre->allure(), c.allure);
        autre->click();
        tour();
        EXPECT_EQ(journal, std::vector<std::string>{"autre"});
        EXPECT_FALSE(ouverte(f));
    }
}

TEST_F(DialoguesFixture, saisieValideSelonLeTexteRogne) {
    struct Cas {
        QString texte;
        bool valide;
    };
    const Cas cas[] = {
        {"", false}, {"   ", false}, {" \n\t\r\n ", false}, {"  a  ", true}, {"Projet", true}, {"\n x", true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(SaisieQuorel::valide(c.texte), c.valide) << c.texte.toStdString();

    Liaison<QString> texte;
    int validations = 0;
    auto* d = new SaisieQuorel("Renommer", QString("Le nouveau nom de la note."), "Titre", "Sans titre", texte,
                               "Renommer", [&] { ++validations; });
    QPointer<FeuilleModale> f = d->presenter(fenetre.get());
    tour();
    auto* confirmer = d->pied()->boutonConfirmer();
    EXPECT_FALSE(confirmer->isEnabled());
    confirmer->click();
    EXPECT_EQ(validations, 0);
    auto* ligne = qobject_cast<QLineEdit*>(d->saisie()->editeur());
    ligne->setText("   ");
    EXPECT_FALSE(confirmer->isEnabled());
    ligne->setText("  a  ");
    EXPECT_TRUE(confirmer->isEnabled());
    // La liaison garde les blancs ; l'appelant rogne ce qu'il garde.
    EXPECT_EQ(texte.valeur(), "  a  ");
    // Une écriture de l'appelant revient au champ et au bouton.
    texte.definir(" ");
    EXPECT_EQ(ligne->text(), " ");
    EXPECT_FALSE(confirmer->isEnabled());
    texte.definir("Compte rendu");
    EXPECT_TRUE(confirmer->isEnabled());
    confirmer->click();
    tour();
    EXPECT_EQ(validations, 1);
    EXPECT_FALSE(ouverte(f));
}

TEST_F(DialoguesFixture, hauteurParDefautPuisMesuree) {
    const QString courte = "Une ligne.";
    const QString longue = QString(
                               "Une description bien plus longue, qui passe à la ligne plusieurs fois dans "
                               "une feuille étroite de cinq cent vingt points. ")
                               .repeated(4);
    double hauteurCourte = 0;
    for (const QString& description : {courte, longue}) {
        Liaison<QString> texte;
        auto* c = new ConfirmationQuorel("Titre", description, QString("OK"), false, "Annuler", std::nullopt, {});
        auto* s = new SaisieQuorel("Titre", description, "Nom", "Nom", texte, "OK", {});
        // Rien de mesuré avant l'apparition : 220 et 260 points.
        EXPECT_DOUBLE_EQ(c->detente(), 220);
        EXPECT_DOUBLE_EQ(s->detente(), 260);
        for (FeuilleDeDialogue* d : {static_cast<FeuilleDeDialogue*>(c), static_cast<FeuilleDeDialogue*>(s)}) {
            QPointer<FeuilleModale> f = d->presenter(fenetre.get());
            tour();
            EXPECT_GT(d->hauteur(), 0);
            EXPECT_EQ(f->surface().width(), 520);
            EXPECT_EQ(f->surface().height(), int(std::ceil(d->hauteur())));
            // Le contenu mesuré tient entier : pied compris.
            const QWidget* pied = d->pied();
            EXPECT_LE(pied->mapTo(d, QPoint(0, pied->height())).y(), int(std::ceil(d->hauteur())));
            if (d == c && description == courte)
                hauteurCourte = d->hauteur();
            if (d == c && description == longue) {
                EXPECT_GT(d->hauteur(), hauteurCourte + 40);
            }
            delete f.data();
        }
    }
}

// La feuille paraît à sa taille et à sa place : rien ne la redimensionne ni ne
// la déplace pendant qu'elle se montre (le bureau la poserait où il faut, mais
// Qt la croirait ailleurs).
TEST_F(DialoguesFixture, laFeuilleParaitASaTailleEtASaPlace) {
    // Ce qu'est la feuille quand son contenu paraît, avant de s'y mesurer.
    struct Temoin final : QObject {
        std::optional<QRect> aLApparition;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && !aLApparition)
                aLApparition = static_cast<QWidget*>(o)->window()->geometry();
            return false;
        }
    };
    const QString longue = QString("Une description qui passe à la ligne dans une feuille étroite. ").repeated(6);
    for (const QString& description : {QString("Une ligne."), longue}) {
        auto* d = new ConfirmationQuorel("Titre", description, QString("OK"), false, "Annuler", std::nullopt, {});
        Temoin temoin;
        d->installEventFilter(&temoin);
        QPointer<FeuilleModale> f = d->presenter(fenetre.get());
        tour();
        ASSERT_TRUE(f);
        ASSERT_TRUE(temoin.aLApparition) << description.toStdString();
        const auto texte = [](const QRect& r) {
            return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                   std::to_string(r.height());
        };
        EXPECT_EQ(*temoin.aLApparition, f->geometry())
            << "à l'apparition " << texte(*temoin.aLApparition) << ", puis " << texte(f->geometry());
        EXPECT_EQ(f->surface().height(), int(std::ceil(d->hauteur())));
        delete f.data();
    }
}

TEST_F(DialoguesFixture, presentantUneValeur) {
    Liaison<std::optional<QString>> valeur;
    std::vector<QString> confirmees;
    auto* p = confirmationQuorel<QString>(
        fenetre.get(), "Supprimer le dossier ?", valeur,
        [](const QString& v) { return QString("« %1 » et ses notes seront supprimés.").arg(v); }, "Supprimer", true,
        "Annuler", nullptr, [&](const QString& v) { confirmees.push_back(v); });
    EXPECT_EQ(p->feuille(), nullptr);
    valeur.definir(QString("Budget"));
    tour();
    ASSERT_NE(p->feuille(), nullptr);
    EXPECT_EQ(p->dialogue()->entete()->sousTitre()->text(), "« Budget » et ses notes seront supprimés.");
    EXPECT_EQ(p->figee(), QString("Budget"));
    // Une autre valeur reconstruit le dialogue pour elle.
    QPointer<FeuilleModale> f = p->feuille();
    valeur.definir(QString("Plan"));
    tour();
    EXPECT_EQ(p->feuille(), f.data());
    EXPECT_EQ(p->dialogue()->entete()->sousTitre()->text(), "« Plan » et ses notes seront supprimés.");
    p->dialogue()->pied()->boutonConfirmer()->click();
    tour();
    EXPECT_EQ(confirmees, std::vector<QString>{"Plan"});
    EXPECT_EQ(valeur.valeur(), std::nullopt);
    EXPECT_FALSE(ouverte(f));

    // Retirer la valeur ferme la feuille, qui garde le dialogue de la valeur ouverte.
    valeur.definir(QString("Archives"));
    tour();
    f = p->feuille();
    ASSERT_TRUE(ouverte(f));
    auto* dialogue = qobject_cast<FeuilleDeDialogue*>(f->contenu());
    valeur.definir(std::nullopt);
    EXPECT_FALSE(ouverte(f));
    if (f) {
        EXPECT_EQ(dialogue->entete()->sousTitre()->text(), "« Archives » et ses notes seront supprimés.");
    }
    EXPECT_EQ(p->figee(), QString("Archives"));
    tour();

    // Une fermeture par le bureau retire la valeur.
    valeur.definir(QString("Brouillons"));
    tour();
    f = p->feuille();
    ASSERT_TRUE(ouverte(f));
    f->close();
    tour();
    EXPECT_EQ(valeur.valeur(), std::nullopt);
    EXPECT_TRUE(confirmees.size() == 1);
}

TEST_F(DialoguesFixture, laVueQuiDisparaitFermeSaFeuille) {
    Liaison<bool> presentee;
    auto* vue = new QWidget(fenetre.get());
    auto* l = confirmationQuorel(vue, "Titre", presentee, "Texte", QString("OK"), false, "Annuler", std::nullopt, {});
    presentee.definir(true);
    tour();
    QPointer<FeuilleModale> f = l->feuille();
    ASSERT_TRUE(ouverte(f));
    delete vue;
    EXPECT_FALSE(ouverte(f));
    tour();
}

TEST_F(DialoguesFixture, saisieLieeAUnBooleen) {
    Liaison<bool> presentee;
    Liaison<QString> texte(QString("Ancien nom"));
    int validations = 0;
    auto* l = saisieQuorel(fenetre.get(), "Renommer le projet", presentee, std::nullopt, "Nom", "Nom du projet", texte,
                           "Renommer", [&] { ++validations; });
    presentee.definir(true);
    tour();
    QPointer<FeuilleModale> f = l->feuille();
    ASSERT_TRUE(ouverte(f));
    auto* s = qobject_cast<SaisieQuorel*>(l->dialogue());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(f->focusWidget(), s->saisie()->editeur());
    qobject_cast<QLineEdit*>(s->saisie()->editeur())->setText("Nouveau nom");
    taper(f, Qt::Key_Escape);
    tour();
    EXPECT_FALSE(presentee.valeur());
    EXPECT_FALSE(ouverte(f));
    EXPECT_EQ(validations, 0);
    // Annuler laisse le texte tapé dans la liaison.
    EXPECT_EQ(texte.valeur(), "Nouveau nom");
    // Repasser à vrai rouvre ; à faux, ferme.
    presentee.definir(true);
    tour();
    f = l->feuille();
    ASSERT_TRUE(ouverte(f));
    presentee.definir(false);
    tour();
    EXPECT_FALSE(ouverte(f));
    // Confirmer par la liaison de confirmation booléenne.
    Liaison<bool> confirmation;
    int confirmations = 0;
    auto* c = confirmationQuorel(fenetre.get(), "Vider la corbeille ?", confirmation, "Tout sera effacé.",
                                 QString("Vider"), true, "Annuler", std::nullopt, [&] { ++confirmations; });
    confirmation.definir(true);
    tour();
    f = c->feuille();
    ASSERT_TRUE(ouverte(f));
    taper(f, Qt::Key_Return);
    tour();
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(confirmation.valeur());
}

TEST_F(DialoguesFixture, focusEtOrdreDuClavier) {
    Liaison<QString> texte(QString("Projet"));
    auto* s = new SaisieQuorel("Nouveau projet", std::nullopt, "Nom", "Nom du projet", texte, "Créer", {});
    QPointer<FeuilleModale> f = s->presenter(fenetre.get());
    tour();
    EXPECT_EQ(f->focusWidget(), s->saisie()->editeur());
    EXPECT_EQ(s->saisie()->editeur()->accessibleName(), "Nom");
    // Le titre, le libellé et le bord visible du champ (hors anneau de 4 points) sont alignés à 24 points.
    const auto x = [&](QWidget* w) { return w->mapTo(s, QPoint(0, 0)).x(); };
    EXPECT_EQ(x(s->entete()->titre()), 24);
    EXPECT_EQ(x(s->champ()->findChild<Texte*>()), 24);
    EXPECT_EQ(x(s->saisie()) + 4, 24);
    EXPECT_EQ(x(s->saisie()) + s->saisie()->width() - 4, s->width() - 24);
    EXPECT_EQ(s->entete()->titre()->accessibleDescription(), "En-tête");
    const std::vector<QWidget*> attendu{s->pied()->boutonAnnuler(), s->pied()->boutonConfirmer(),
                                        s->entete()->boutonFermer(), s->saisie()->editeur()};
    for (QWidget* suivant : attendu) {
        taper(f, Qt::Key_Tab);
        EXPECT_EQ(f->focusWidget(), suivant) << (f->focusWidget() ? f->focusWidget()->metaObject()->className() : "");
    }
    delete f.data();

    // Une confirmation garde le focus sur la feuille : Entrée confirme, Tab va au pied.
    auto* c = new ConfirmationQuorel("Archiver ?", "La note quitte la liste.", QString("Archiver"), false, "Annuler",
                                     std::nullopt, {});
    f = c->presenter(fenetre.get());
    tour();
    EXPECT_EQ(f->focusWidget(), f.data());
    taper(f, Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), c->pied()->boutonAnnuler());
    taper(f, Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), c->pied()->boutonConfirmer());
    taper(f, Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), c->entete()->boutonFermer());
    delete f.data();

    // Ctrl+Entrée confirme, même le focus sur Annuler ; Entrée seule presse le bouton focalisé.
    struct Cas {
        Qt::KeyboardModifiers mods;
        int confirmations;
    };
    for (const Cas& k : {Cas{Qt::ControlModifier, 1}, Cas{Qt::NoModifier, 0}}) {
        int confirmations = 0;
        auto* d = new ConfirmationQuorel("Archiver ?", "La note quitte la liste.", QString("Archiver"), false,
                                         "Annuler", std::nullopt, [&] { ++confirmations; });
        f = d->presenter(fenetre.get());
        tour();
        d->pied()->boutonAnnuler()->setFocus(Qt::TabFocusReason);
        taper(f, Qt::Key_Return, k.mods);
        tour();
        EXPECT_EQ(confirmations, k.confirmations);
        EXPECT_FALSE(ouverte(f));
        if (f)
            delete f.data();
    }
}

TEST_F(DialoguesFixture, piedEnLigneOuEnColonne) {
    struct Cas {
        std::optional<QString> indication;
        int largeur;
        bool enLigne;
    };
    const QString longue = "Cette indication est bien trop longue pour tenir à côté des trois boutons du pied";
    const Cas cas[] = {
        {std::nullopt, 520, true},
        {QString("Action irréversible."), 520, true},
        {longue, 520, false},
        {longue, 1400, true},
    };
    for (const Cas& c : cas) {
        ConfirmationDeFeuille conf{"Enregistrer",
                                   true,
                                   false,
                                   QString("Annuler"),
                                   c.indication,
                                   false,
                                   ActionFeuille{"Aperçu", std::nullopt, false, {}},
                                   {}};
        PiedDeFeuille pied(conf, {}, fenetre.get());
        pied.resize(c.largeur, pied.heightForWidth(c.largeur));
        pied.show();
        EXPECT_EQ(pied.enLigne(c.largeur), c.enLigne) << c.largeur;
        // Les boutons restent à leur taille, serrés à droite, dans l'ordre.
        auto* confirmer = pied.boutonConfirmer();
        EXPECT_EQ(confirmer->geometry().right() + 1, c.largeur - 20);
        EXPECT_EQ(confirmer->size(), confirmer->sizeHint());
        EXPECT_LT(pied.boutonAutre()->x(), pied.boutonAnnuler()->x());
        EXPECT_LT(pied.boutonAnnuler()->x(), confirmer->x());
        if (c.indication && !c.enLigne) {
            EXPECT_LT(pied.indication()->geometry().bottom(), confirmer->y());
            EXPECT_EQ(pied.indication()->x(), 24);
        }
        EXPECT_LE(confirmer->geometry().bottom(), pied.height() - 14);
    }
    // Une indication qui ne tient pas en deux lignes est coupée à la deuxième, à
    // sa création comme quand elle change.
    const QString fleuve = longue + u' ' + longue + u' ' + longue + u' ' + longue;
    for (const bool apres : {false, true}) {
        SCOPED_TRACE(apres);
        ConfirmationDeFeuille conf{
            "Enregistrer", true,         false, QString("Annuler"), apres ? std::nullopt : std::optional(fleuve),
            false,         std::nullopt, {}};
        PiedDeFeuille pied(conf, {}, fenetre.get());
        if (apres)
            pied.definirIndication(fleuve);
        pied.resize(520, pied.heightForWidth(520));
        pied.show();
        ASSERT_NE(pied.indication(), nullptr);
        const int largeur = pied.indication()->width();
        EXPECT_EQ(pied.indication()->lignesPosees(largeur), 2);
        EXPECT_TRUE(pied.indication()->coupeA(largeur));
    }
}

// La hauteur retenue du pied suit l'indication et le bouton qui confirme :
// après chaque changement, c'est celle d'un pied neuf aux mêmes réglages.
TEST_F(DialoguesFixture, laHauteurDuPiedSuitSesChangements) {
    const QString moyenne = u"Une indication de longueur moyenne, posée près des boutons"_qs;
    const QString longue = u"Cette indication est bien trop longue pour tenir à côté des trois boutons du pied"_qs;
    const auto conf = [](std::optional<QString> indication, QString titre) {
        return ConfirmationDeFeuille{titre, true, false, QString("Annuler"), indication, false, std::nullopt, {}};
    };
    PiedDeFeuille pied(conf(std::nullopt, u"Enregistrer"_qs), {}, fenetre.get());
    pied.show();
    const struct {
        std::optional<QString> indication;
        QString titre;
    } etapes[] = {
        {moyenne, u"Enregistrer"_qs},
        {moyenne, u"Enregistrer et envoyer à toute l'équipe du projet"_qs},
        {longue, u"Enregistrer et envoyer à toute l'équipe du projet"_qs},
        {std::nullopt, u"Enregistrer"_qs},
        {moyenne, u"Enregistrer"_qs},
    };
    QSet<int> hauteurs;
    for (const auto& e : etapes) {
        pied.definirIndication(e.indication);
        pied.boutonConfirmer()->setText(e.titre);
        PiedDeFeuille neuf(conf(e.indication, e.titre), {}, fenetre.get());
        for (const int l : {520, 672})
            EXPECT_EQ(pied.heightForWidth(l), neuf.heightForWidth(l)) << e.titre.toStdString() << " à " << l;
        hauteurs << pied.heightForWidth(520);
    }
    // Les étapes passent bien d'une rangée à deux.
    EXPECT_GT(hauteurs.size(), 1);
}

TEST_F(DialoguesFixture, fenetreVoileeTantQueLaFeuilleEstOuverte) {
    auto* c = new ConfirmationQuorel("Titre", "Texte", QString("OK"), false, "Annuler", std::nullopt, {});
    QPointer<FeuilleModale> f = c->presenter(fenetre.get());
    tour();
    QPointer<QWidget> voile = f->voile();
    ASSERT_TRUE(voile);
    EXPECT_EQ(voile->parentWidget(), fenetre.get());
    EXPECT_EQ(voile->geometry(), fenetre->rect());
    EXPECT_TRUE(f->isModal());
    taper(f, Qt::Key_Escape);
    tour();
    EXPECT_FALSE(voile);
}

TEST_F(DialoguesFixture, rendus) {
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(fenetre.get(), a);
        const QString n = Rendus::nomAspect(a);
        Liaison<QString> vide;
        Liaison<QString> plein(QString("Compte rendu du comité"));
        struct Rendu {
            QString nom;
            FeuilleDeDialogue* dialogue;
        };
        const Rendu rendus[] = {
            {"dialogue-suppression",
             new ConfirmationQuorel("Supprimer « Budget 2027 » ?",
                                    "La note et ses pièces jointes seront supprimées pour toutes les personnes qui y "
                                    "ont accès.",
                                    QString("Supprimer"), true, "Annuler",
                                    ActionFeuille{"Archiver", Picto::dossier, false, {}}, {})},
            {"dialogue-confirmation",
             new ConfirmationQuorel("Quitter sans enregistrer ?", "Les changements non enregistrés seront perdus.",
                                    QString("Quitter"), false, "Continuer", std::nullopt, {})},
            {"dialogue-information",
             new ConfirmationQuorel("Lien bloqué", "Cette adresse ne peut pas s'ouvrir depuis une note.", std::nullopt,
                                    false, "Annuler", std::nullopt, {})},
            {"dialogue-saisie-vide", new SaisieQuorel("Nouveau dossier", QString("Rangez vos notes par sujet."), "Nom",
                                                      "Nom du dossier", vide, "Créer", {})},
            {"dialogue-saisie",
             new SaisieQuorel("Renommer la note", std::nullopt, "Titre", "Sans titre", plein, "Renommer", {})},
        };
        for (const Rendu& r : rendus) {
            QPointer<FeuilleModale> f = r.dialogue->presenter(fenetre.get());
            tour();
            // La saisie se montre avec son anneau de focus (la fenêtre hors écran n'est jamais active).
            if (auto* s = qobject_cast<SaisieQuorel*>(r.dialogue)) {
                QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
                QApplication::sendEvent(s->saisie()->editeur(), &focus);
                horloge.avancer(200);
            }
            const QImage image = Rendus::ecrire(f, r.nom + '-' + n);
            EXPECT_EQ(image.size(), f->size() * 2);
            // Le coin de la feuille est arrondi (à peine l'ombre), son centre est peint.
            EXPECT_LT(qAlpha(image.pixel(f->surface().topLeft() * 2 + QPoint(1, 1))), 128) << r.nom.toStdString();
            EXPECT_EQ(qAlpha(image.pixel(f->surface().center() * 2)), 255) << r.nom.toStdString();
            delete f.data();
        }
    }
}

TEST_F(DialoguesFixture, enteteRetourCreuxEtSousTitre) {
    struct Cas {
        bool retour;
        std::optional<double> creux;
        std::optional<QString> sousTitre;
        QMargins marges;
        bool sousTitreMontre;
    };
    const Cas cas[] = {
        {false, std::nullopt, QString("Un sous-titre"), {24, 18, 20, 4}, true},
        {true, 6.0, QString(""), {20, 6, 20, 4}, false},
        {true, std::nullopt, std::nullopt, {20, 18, 20, 4}, false},
    };
    for (const Cas& c : cas) {
        int retours = 0, fermetures = 0;
        EnteteDeFeuille e(
            "Titre", c.sousTitre, c.retour ? std::function<void()>([&] { ++retours; }) : nullptr, [&] { ++fermetures; },
            c.creux, false, nullptr, fenetre.get());
        EXPECT_EQ(e.layout()->contentsMargins(), c.marges);
        EXPECT_EQ(e.sousTitre() != nullptr, c.sousTitreMontre);
        ASSERT_EQ(e.boutonRetour() != nullptr, c.retour);
        if (c.retour) {
            EXPECT_EQ(e.boutonRetour()->accessibleName(), "Retour");
            e.boutonRetour()->click();
        }
        // Une action de fermeture donnée remplace la fermeture de la présentation.
        e.boutonFermer()->click();
        EXPECT_EQ(retours, c.retour ? 1 : 0);
        EXPECT_EQ(fermetures, 1);
        EXPECT_EQ(Feuilles::touche(e.boutonFermer()), Feuilles::Touche::aucune);
    }
}

TEST_F(DialoguesFixture, largeursEtBornesDeHauteur) {
    struct Cas {
        TailleDeFeuille taille;
        bool compacte;
        double voulue;
        QSize surface;
    };
    const Cas cas[] = {
        {TailleDeFeuille::etroite, true, 50, {520, 50}},
        {TailleDeFeuille::etroite, false, 50, {520, 240}},
        {TailleDeFeuille::moyenne, false, 400, {600, 400}},
        // Au plus 760, et jamais plus haute que sa fenêtre moins ses marges.
        {TailleDeFeuille::large, true, 2000,
         {672, std::min(760, fenetre->height() - 2 * FeuilleModale::margeDansLaFenetre)}},
    };
    for (const Cas& c : cas) {
        FeuilleModale f(fenetre.get(), c.taille, c.compacte);
        f.definirDetente([&] { return c.voulue; });
        EXPECT_EQ(f.surface().size(), c.surface) << int(c.taille) << c.voulue;
        EXPECT_EQ(f.size(), c.surface.grownBy(FeuilleModale::margesOmbre()));
    }
}

// Le fil du corps défilant se pose dans la marge droite : le contenu garde sa
// largeur, la molette et le fil font défiler la même zone.
TEST_F(DialoguesFixture, leFilDuCorpsSePoseDansLaMargeEtSuitLaZone) {
    CorpsDeFeuille corps(true, false);
    auto* grand = new QWidget;
    grand->setFixedHeight(1200);
    corps.ajouter(grand);
    corps.resize(420, 300);
    corps.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&corps));
    QScrollArea* zone = corps.defilement();
    QScrollBar* fil = corps.fil();
    ASSERT_NE(fil, nullptr);
    ASSERT_TRUE(fil->isVisible());
    EXPECT_FALSE(zone->verticalScrollBar()->isVisible());
    EXPECT_EQ(zone->viewport()->width(), 420);
    EXPECT_EQ(grand->width(), 420 - 48);
    // Le fil tient au bord, à droite du contenu.
    EXPECT_EQ(fil->geometry().right(), 419);
    EXPECT_GE(fil->x(), grand->geometry().right());
    EXPECT_EQ(fil->maximum(), zone->verticalScrollBar()->maximum());
    EXPECT_GT(fil->maximum(), 0);

    QWheelEvent molette(QPointF(100, 100), zone->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(zone->viewport(), &molette);
    EXPECT_GT(zone->verticalScrollBar()->value(), 0);
    EXPECT_EQ(fil->value(), zone->verticalScrollBar()->value());
    fil->setValue(fil->maximum());
    EXPECT_EQ(zone->verticalScrollBar()->value(), fil->maximum());
    EXPECT_EQ(grand->mapTo(zone->viewport(), QPoint(0, 0)).y(), 18 - fil->maximum());

    // Le contenu raccourci ôte le fil sans changer de largeur.
    grand->setFixedHeight(100);
    EXPECT_TRUE(Tests::attendreQue([&] { return !fil->isVisible(); }));
    EXPECT_EQ(zone->viewport()->width(), 420);
    EXPECT_EQ(grand->width(), 420 - 48);
}

// Le fil peint sa poignée là où le style la place, et la suit quand la zone
// défile ou que le contenu change de hauteur (son image retenue ne sert que
// pour ce qu'elle montre).
TEST_F(DialoguesFixture, leFilPeintSaPoigneeLaOuElleEst) {
    CorpsDeFeuille corps(true, false);
    auto* grand = new QWidget;
    grand->setFixedHeight(1200);
    corps.ajouter(grand);
    corps.resize(420, 300);
    corps.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&corps));
    QScrollBar* fil = corps.fil();
    ASSERT_TRUE(fil && fil->isVisible());
    // Les rangées du fil où quelque chose est peint.
    const auto peintes = [fil] {
        const QImage i = fil->grab().toImage();
        const qreal e = i.devicePixelRatio();
        int haut = -1, bas = -1;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                if (qAlpha(i.pixel(x, y)) > 0) {
                    if (haut < 0)
                        haut = int(y / e);
                    bas = int(y / e);
                    break;
                }
        return std::pair(haut, bas);
    };
    const auto poignee = [fil] {
        QStyleOptionSlider o;
        o.initFrom(fil);
        o.orientation = Qt::Vertical;
        o.minimum = fil->minimum();
        o.maximum = fil->maximum();
        o.pageStep = fil->pageStep();
        o.singleStep = fil->singleStep();
        o.sliderPosition = o.sliderValue = fil->value();
        o.subControls = QStyle::SC_All;
        return fil->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, fil);
    };
    const struct {
        int hauteur;
        bool enBas;
    } cas[] = {{1200, false}, {1200, true}, {600, false}, {1200, false}, {600, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.hauteur);
        grand->setFixedHeight(c.hauteur);
        ASSERT_TRUE(Tests::attendreQue([&] { return fil->maximum() == corps.defilement()->verticalScrollBar()->maximum() &&
                                                    fil->maximum() > 0; }));
        fil->setValue(c.enBas ? fil->maximum() : 0);
        const QRect p = poignee();
        ASSERT_TRUE(p.isValid());
        const auto [haut, bas] = peintes();
        EXPECT_EQ(haut, p.top());
        EXPECT_EQ(bas, p.bottom());
        EXPECT_EQ(c.enBas, bas > fil->height() - 6);
    }
}

// Une carte qui change de hauteur ne repeint que son bas : l'écran montre
// toujours ce que donne une peinture entière.
TEST_F(DialoguesFixture, laCarteQuiChangeDeHauteurSePeintEntiere) {
    Rendus::Feuille hote(Aspect::clair);
    hote.setAttribute(Qt::WA_DontShowOnScreen, false);
    hote.resize(320, 420);
    auto* carte = new CarteDeFeuille(14.0, std::nullopt, &hote);
    carte->setGeometry(20, 20, 280, 200);
    hote.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hote));
    for (const int hauteur : {120, 360, 60, 361, 200, 30}) {
        SCOPED_TRACE(hauteur);
        carte->resize(280, hauteur);
        QImage ecran;
        QImage entiere;
        EXPECT_TRUE(Tests::attendreQue([&] {
            ecran = hote.screen()->grabWindow(hote.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            entiere = hote.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return ecran.size() == entiere.size() && ecran == entiere;
        }));
    }
}
