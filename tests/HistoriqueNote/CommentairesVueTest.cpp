// Les fils et les commentaires de l'onglet « Commentaires », servis par la
// doublure dans une vraie fenêtre : l'en-tête d'un fil (son ancre, l'extrait
// de son bloc, barré quand le bloc a disparu) qui mène au bloc encore là ;
// un fil résolu (sa phrase, à 85 %) ; ses gestes et une seule résolution à la
// fois ; un commentaire (la pastille et la photo de l'auteur, la date et son
// infobulle, la marque d'un commentaire modifié, le corps d'un commentaire
// supprimé, les mentions, le surlignage des nouveaux, un seul élément pour
// les aides techniques) ; la croix de la cible du pied ; une réponse en
// cours qui survit à la relecture de son fil. Rendus en clair et en sombre.

#include "Core/Apparence/Format.h"
#include "Core/NotesCollab/ComposeurDeCommentaire.h"
#include "Core/NotesCollab/HistoriqueNote.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/HistoriqueNote/CommentairesVue.h"
#include "tests/HistoriqueNote/VoletServi.h"
#include "tests/UI/Clavier.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

const std::string cheminDesFils = "/api/assistant/notes/n1/fils/";

class OngletServi : public Tests::VoletServi {
protected:
    // Les fils de la note n1, comme la doublure les garde.
    // Un fil sans « resolu » est ouvert, comme la doublure le garde.
    void deposer(const std::string& fils) {
        const QByteArray brut = QByteArray::fromStdString(R"({"fils":[)" + fils + "]}");
        QJsonObject racine = QJsonDocument::fromJson(brut).object();
        QJsonArray liste = racine.value(u"fils").toArray();
        EXPECT_FALSE(liste.isEmpty()) << "des fils lisibles";
        for (auto&& f : liste) {
            QJsonObject o = f.toObject();
            if (!o.contains(u"resolu"))
                o.insert(u"resolu", false);
            if (!o.contains(u"cree"))
                o.insert(u"cree", u"c"_qs);
            f = o;
        }
        racine.insert(u"fils", liste);
        serveur.deposer("/commentaires/n1", QJsonDocument(racine).toJson(QJsonDocument::Compact).toStdString());
    }
    // Le volet ouvert sur les commentaires, la liste lue.
    OngletCommentaires* ouvrir() {
        fenetre.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&fenetre));
        onglet.definir(OngletDuVolet::commentaires);
        ouvert.definir(true);
        OngletCommentaires* c = historique->volet()->ongletCommentaires();
        EXPECT_TRUE(c);
        EXPECT_TRUE(c && Tests::attendreQue([&] { return c->montre() == u"liste"; }));
        laisserPasser();
        return c;
    }
    static CarteDeFil* carte(OngletCommentaires* c, const QString& id) {
        for (auto* x : c->cartes())
            if (x->fil().id == id)
                return x;
        return nullptr;
    }
    std::string message(const std::string& id, const std::string& texte, const std::string& extra = {}) const {
        return R"({"id":")" + id + R"(","texte":")" + texte + R"(","date":"2026-12-17T09:00:00Z",)" +
               R"("auteur":{"cle":"u_leo","nom":"Léo Petit","initiales":"LP","couleur":5},"mentions":[])" + extra +
               "}";
    }
};

}  // namespace

// L'en-tête d'un fil, selon son ancre : le libellé servi du bloc disparu ou de
// la note entière, l'extrait (barré sur un bloc disparu), et un bouton vers le
// bloc seulement quand il est là et nommé.
TEST_F(OngletServi, lEnTeteDUnFilSelonSonAncre) {
    deposer(R"(
        {"id":"f1","bloc":"b1","ancre":"presente","extrait":"Le budget 2027","messages":[)" + message("c1", "Un") + R"(]},
        {"id":"f2","bloc":"","ancre":"presente","extrait":"Sans bloc","messages":[)" + message("c2", "Deux") + R"(]},
        {"id":"f3","bloc":"b3","ancre":"disparue","extrait":"Ancien paragraphe","messages":[)" + message("c3", "Trois") + R"(]},
        {"id":"f4","bloc":"","ancre":"note","messages":[)" + message("c4", "Quatre") + R"(]},
        {"id":"f5","bloc":"b5","ancre":"disparue","messages":[)" + message("c5", "Cinq") + R"(]})");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    struct Cas {
        const char* fil;
        const char* libelle;  // vide : aucun
        const char* extrait;  // vide : aucun
        bool barre;
        bool bouton;
    };
    const Cas cas[] = {
        {"f1", "", "Le budget 2027", false, true},
        {"f2", "", "Sans bloc", false, false},
        {"f3", "Bloc supprimé", "Ancien paragraphe", true, false},
        {"f4", "Toute la note", "", false, false},
        {"f5", "Bloc supprimé", "", false, false},
    };
    for (const Cas& x : cas) {
        SCOPED_TRACE(x.fil);
        CarteDeFil* f = carte(c, QString::fromUtf8(x.fil));
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->entete());
        EXPECT_EQ(f->libelleDAncre() ? f->libelleDAncre()->text() : QString(), QString::fromUtf8(x.libelle));
        EXPECT_EQ(f->extrait() ? f->extrait()->texte() : QString(), QString::fromUtf8(x.extrait));
        if (f->extrait()) {
            EXPECT_EQ(f->extrait()->barre(), x.barre);
        }
        EXPECT_EQ(f->boutonDuBloc() != nullptr, x.bouton);
        // Le libellé et l'extrait ensemble, l'un au-dessus de l'autre.
        if (f->libelleDAncre() && f->extrait()) {
            EXPECT_LT(f->libelleDAncre()->mapTo(f, QPoint()).y(), f->extrait()->mapTo(f, QPoint()).y());
        }
    }

    // L'en-tête d'un bloc encore là le met en avant (le filet du lien) et mène à lui.
    CarteDeFil* f1 = carte(c, u"f1"_qs);
    CarteDeFil* f3 = carte(c, u"f3"_qs);
    f1->boutonDuBloc()->setFocus(Qt::TabFocusReason);
    Tests::touche(f1->boutonDuBloc(), Qt::Key_Space, u" "_qs);
    EXPECT_EQ(commentaires.filMisEnAvant(), u"f1"_qs);
    EXPECT_EQ(blocsAtteints, QStringList{u"b1"_qs});
    EXPECT_TRUE(f1->misEnAvant());
    EXPECT_FALSE(f3->misEnAvant());
    // L'en-tête d'un bloc disparu ne mène nulle part.
    QTest::mouseClick(f3->entete(), Qt::LeftButton);
    EXPECT_EQ(blocsAtteints, QStringList{u"b1"_qs});
    EXPECT_EQ(commentaires.filMisEnAvant(), u"f1"_qs);
}

// Un fil résolu : sa phrase servie, dessiné à 85 %, « Rouvrir » ; sans phrase,
// rien de plus. Les gestes : aucun sans droit ; « Répondre » seul disparaît
// tant que la réponse est ouverte. Résoudre deux fois vite n'envoie qu'une demande.
TEST_F(OngletServi, unFilResoluSesGestesEtUneResolutionAlaFois) {
    deposer(R"(
        {"id":"f1","bloc":"","ancre":"note","resolu":true,"resoluPhrase":"Résolu par Ana","messages":[)" +
            message("c1", "Un") + R"(]},
        {"id":"f2","bloc":"","ancre":"note","resolu":true,"messages":[)" + message("c2", "Deux") + R"(]},
        {"id":"f3","bloc":"","ancre":"note","peutRepondre":false,"peutResoudre":false,"messages":[)" +
            message("c3", "Trois") + R"(]},
        {"id":"f4","bloc":"","ancre":"note","peutResoudre":false,"messages":[)" + message("c4", "Quatre") + R"(]},
        {"id":"f5","bloc":"","ancre":"note","messages":[)" + message("c5", "Cinq") + R"(]})");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    c->enteteDesResolus()->click();
    ASSERT_EQ(c->cartes().size(), 5);
    CarteDeFil* f1 = carte(c, u"f1"_qs);
    CarteDeFil* f2 = carte(c, u"f2"_qs);
    ASSERT_TRUE(f1->phraseResolue());
    EXPECT_EQ(f1->phraseResolue()->text(), u"Résolu par Ana"_qs);
    EXPECT_FALSE(f2->phraseResolue());
    auto* effet = qobject_cast<QGraphicsOpacityEffect*>(f1->graphicsEffect());
    ASSERT_TRUE(effet);
    EXPECT_DOUBLE_EQ(effet->opacity(), 0.85);
    EXPECT_EQ(f1->boutonResoudre()->accessibleName(), u"Rouvrir"_qs);
    ASSERT_TRUE(f1->boutonRepondre()) << "un fil résolu accepte encore les réponses que le service permet";

    CarteDeFil* f3 = carte(c, u"f3"_qs);
    EXPECT_FALSE(f3->boutonRepondre());
    EXPECT_FALSE(f3->boutonResoudre());
    // Une réponse demandée pour un fil qui n'en accepte pas : la demande est prise, rien ne s'ouvre.
    commentaires.demanderLaReponse(u"f3"_qs);
    laisserPasser();
    EXPECT_FALSE(commentaires.reponseDemandee());
    EXPECT_FALSE(f3->reponse());
    CarteDeFil* f4 = carte(c, u"f4"_qs);
    ASSERT_TRUE(f4->boutonRepondre());
    EXPECT_FALSE(f4->boutonResoudre());
    EXPECT_TRUE(f4->boutonRepondre()->isVisible());
    f4->boutonRepondre()->click();
    ASSERT_TRUE(f4->reponse());
    EXPECT_FALSE(f4->boutonRepondre()->isVisible()) << "la rangée des gestes part avec « Répondre »";
    EXPECT_FALSE(f4->boutonRepondre()->parentWidget()->isVisible());
    EXPECT_EQ(carte(c, u"f5"_qs)->graphicsEffect(), nullptr);

    // Deux appuis sur « Résoudre » pendant que la première demande est en route : une seule part.
    CarteDeFil* f5 = carte(c, u"f5"_qs);
    ReponseScriptee lente;
    lente.delai = std::chrono::milliseconds(300);
    lente.garderLaReponse = true;
    serveur.scripter("PATCH", cheminDesFils + "f5", lente);
    serveur.oublierRequetes();
    f5->boutonResoudre()->click();
    EXPECT_TRUE(f5->resolutionEnCours());
    EXPECT_FALSE(f5->boutonResoudre()->isEnabled());
    f5->boutonResoudre()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !f5->resolutionEnCours(); }));
    EXPECT_EQ(carte(c, u"f5"_qs), f5) << "résolu, le même fil dans la section dépliée";
    EXPECT_TRUE(f5->fil().resolu);
    EXPECT_TRUE(f5->boutonResoudre()->isEnabled());
    EXPECT_EQ(f5->boutonResoudre()->accessibleName(), u"Rouvrir"_qs);
    EXPECT_EQ(requetesSur(cheminDesFils + "f5").size(), 1u);
}

// Un commentaire : la pastille de l'auteur (24 points, sa photo), la date et
// la date et l'heure en infobulle, la marque servie d'un commentaire modifié,
// les mentions en demi-gras du lien ; un commentaire supprimé en italique,
// sans marque ni gestes ; une date illisible : rien, ni infobulle.
TEST_F(OngletServi, unCommentaireSonAuteurSaDateEtSonCorps) {
    deposer(R"(
        {"id":"f1","bloc":"","ancre":"note","messages":[
          {"id":"c1","texte":"Vu avec @Ana Martin.","modifie":true,"date":"2026-12-17T09:00:00Z",
           "auteur":{"cle":"u_leo","nom":"Léo Petit","initiales":"LP","couleur":5,
                     "image":"https://photos.example.org/leo.png"},
           "mentions":[{"cle":"u_ana","nom":"Ana Martin"}]},
          {"id":"c2","texte":"Texte retiré","supprime":true,"modifie":true,"date":"illisible",
           "auteur":{"cle":"u_leo","nom":"Léo Petit"},"mentions":[]}]})");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    CarteDeFil* f1 = carte(c, u"f1"_qs);
    ASSERT_TRUE(f1);
    CommentaireVue* c1 = f1->cellule(u"c1"_qs);
    CommentaireVue* c2 = f1->cellule(u"c2"_qs);
    ASSERT_TRUE(c1 && c2);
    ASSERT_TRUE(c1->pastille());
    EXPECT_EQ(c1->pastille()->sizeHint(), QSize(24, 24));
    EXPECT_EQ(c1->pastille()->accessibleName(), u"Léo Petit"_qs);
    EXPECT_EQ(PastilleDeCollaborateur::adresseDeLaPhoto(PersonneDeNote{u"u_leo"_qs, u"Léo Petit"_qs, u"LP"_qs, 5,
                                                                       u"https://photos.example.org/leo.png"_qs}),
              u"https://photos.example.org/leo.png"_qs);
    const QDateTime maintenant = horloge.maintenant();
    EXPECT_EQ(c1->date()->text(), Format::quand(u"2026-12-17T09:00:00Z"_qs, maintenant));
    EXPECT_FALSE(c1->date()->toolTip().isEmpty());
    EXPECT_EQ(c1->date()->toolTip(), HistoriqueNote::dateEtHeureDeVersion(u"2026-12-17T09:00:00Z"_qs, maintenant));
    ASSERT_TRUE(c1->marqueModifie());
    EXPECT_EQ(c1->marqueModifie()->text(), u"modifié"_qs);
    EXPECT_EQ(c1->texteDuCorps()->text(), u"Vu avec @Ana Martin."_qs);
    const QList<std::pair<qsizetype, qsizetype>> mention{{8, 19}};
    EXPECT_EQ(c1->texteDuCorps()->forts(), mention);
    EXPECT_FALSE(c1->texteDuCorps()->font().italic());

    EXPECT_EQ(c2->corps(), u"Commentaire supprimé."_qs);
    EXPECT_TRUE(c2->texteDuCorps()->font().italic());
    EXPECT_FALSE(c2->marqueModifie());
    EXPECT_FALSE(c2->boutonModifier());
    EXPECT_FALSE(c2->boutonSupprimer());
    EXPECT_TRUE(c2->date()->text().isEmpty());
    EXPECT_TRUE(c2->date()->toolTip().isEmpty());

    // Aux aides techniques, un seul élément : l'auteur, la date, la marque, le texte.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(a->text(QAccessible::Name),
              u"Léo Petit, "_qs + c1->date()->text() + u", modifié, Vu avec @Ana Martin."_qs);
}

// Le corps d'un commentaire se choisit à la souris et se copie, avec ou sans
// mentions : le choix se peint sous le texte, la mention garde son lien et son
// gras ; Ctrl+A prend tout, Ctrl+C le met au presse-papiers du programme.
TEST_F(OngletServi, leCorpsDUnCommentaireSeChoisitEtSeCopie) {
    Plateforme::PressePapiersEnMemoire pressePapiers;
    Plateforme::PressePapiers::installer(&pressePapiers);
    deposer(R"(
        {"id":"f1","bloc":"","ancre":"note","messages":[
          {"id":"c1","texte":"Vu avec @Ana Martin hier soir.","date":"2026-12-17T09:00:00Z",
           "auteur":{"cle":"u_leo","nom":"Léo Petit","initiales":"LP","couleur":5},
           "mentions":[{"cle":"u_ana","nom":"Ana Martin"}]},
          {"id":"c2","texte":"Sans personne nommée.","date":"2026-12-17T09:00:00Z",
           "auteur":{"cle":"u_leo","nom":"Léo Petit","initiales":"LP","couleur":5},"mentions":[]}]})");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    CarteDeFil* f1 = carte(c, u"f1"_qs);
    ASSERT_TRUE(f1);
    struct Cas {
        const char* id;
        QString texte;
    };
    const Cas cas[] = {{"c1", u"Vu avec @Ana Martin hier soir."_qs}, {"c2", u"Sans personne nommée."_qs}};
    for (const Cas& x : cas) {
        SCOPED_TRACE(x.id);
        CommentaireVue* cellule = f1->cellule(QString::fromUtf8(x.id));
        ASSERT_TRUE(cellule);
        Texte* corps = cellule->texteDuCorps();
        ASSERT_EQ(corps->text(), x.texte);
        EXPECT_TRUE(corps->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(corps->cursor().shape(), Qt::IBeamCursor);
        // Un glissé depuis le début jusqu'au milieu de la ligne choisit le début du texte.
        const QFontMetrics fm(corps->font());
        const int y = corps->height() / 2;
        const QPoint debut(1, y);
        const QPoint milieu(fm.horizontalAdvance(x.texte.left(12)) + 1, y);
        QTest::mousePress(corps, Qt::LeftButton, {}, debut);
        QMouseEvent glisse(QEvent::MouseMove, milieu, corps->mapToGlobal(milieu), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(corps, &glisse);
        QTest::mouseRelease(corps, Qt::LeftButton, {}, milieu);
        EXPECT_EQ(corps->texteChoisi(), x.texte.left(12));
        QTest::keyClick(corps, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(pressePapiers.texte(), x.texte.left(12));

        // Tout, au clavier : la mention comprise, telle qu'écrite.
        corps->setFocus();
        QTest::keyClick(corps, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(corps, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(pressePapiers.texte(), x.texte);
    }

    // Le dessin du corps à mentions : le fond du choix sous le début, rien sous la fin ;
    // la mention choisie garde la couleur du lien.
    Texte* corps = f1->cellule(u"c1"_qs)->texteDuCorps();
    const QFontMetrics fm(corps->font());
    const int y = corps->height() / 2;
    QTest::mousePress(corps, Qt::LeftButton, {}, QPoint(1, y));
    const QPoint fin(fm.horizontalAdvance(u"Vu avec @Ana"_qs), y);
    QMouseEvent glisse(QEvent::MouseMove, fin, corps->mapToGlobal(fin), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(corps, &glisse);
    QTest::mouseRelease(corps, Qt::LeftButton, {}, fin);
    EXPECT_EQ(corps->texteChoisi(), u"Vu avec @Ana"_qs);
    const QImage image = corps->grab().toImage();
    // Entre « Vu » et « avec » : l'espace choisi ; après « soir. » : rien.
    const QColor choisi = image.pixelColor(fm.horizontalAdvance(u"Vu"_qs) + 1, 2);
    const QColor libre = image.pixelColor(corps->width() - 2, 2);
    EXPECT_NE(choisi, libre) << choisi.name().toStdString();
    const QColor lien = Theme::couleur(&Palette::lien, corps);
    bool mentionAuLien = false;
    const int x0 = fm.horizontalAdvance(u"Vu avec "_qs);
    const int x1 = fm.horizontalAdvance(u"Vu avec @Ana"_qs);
    for (int px = x0; px < x1 && !mentionAuLien; ++px)
        for (int py = 0; py < image.height() && !mentionAuLien; ++py) {
            const QColor p = image.pixelColor(px, py);
            mentionAuLien =
                std::abs(p.red() - lien.red()) + std::abs(p.green() - lien.green()) + std::abs(p.blue() - lien.blue()) <
                60;
        }
    EXPECT_TRUE(mentionAuLien) << "la mention choisie reste au lien";
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(u"commentaire-choisi"_qs, a);
    EXPECT_EQ(corps->texteChoisi(), u"Vu avec @Ana"_qs) << "le choix survit au changement d'aspect";
    Plateforme::PressePapiers::installer(nullptr);
}

// Les commentaires que le modèle donne pour nouveaux sont surlignés (6 et 4
// points de retrait, le lien à 8 %) ; le surlignage part quand ils n'y sont plus.
TEST_F(OngletServi, lesNouveauxCommentairesSontSurlignes) {
    deposer(R"({"id":"f1","bloc":"","ancre":"note","messages":[)" + message("c1", "Déjà lu") + "," +
            message("c2", "Nouveau", R"(,"nonLu":true)") + "]}");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    CarteDeFil* f1 = carte(c, u"f1"_qs);
    ASSERT_TRUE(f1);
    ASSERT_TRUE(commentaires.nonLusAVoir().contains(u"c2"_qs));
    EXPECT_FALSE(f1->cellule(u"c1"_qs)->surligne());
    CommentaireVue* c2 = f1->cellule(u"c2"_qs);
    EXPECT_TRUE(c2->surligne());
    EXPECT_EQ(c2->layout()->contentsMargins(), QMargins(6, 4, 6, 4));
    // Le volet fermé oublie les nouveaux ; rouvert, plus rien n'est surligné (ils sont lus).
    ouvert.definir(false);
    laisserPasser();
    EXPECT_FALSE(c2->surligne());
    EXPECT_EQ(c2->layout()->contentsMargins(), QMargins());
}

// Le pied sur un bloc : la barre du lien, l'extrait et la croix, nommée par la
// note entière, qui ramène la cible à toute la note.
TEST_F(OngletServi, laCroixDeLaCibleRameneALaNoteEntiere) {
    deposer(R"({"id":"f1","bloc":"b1","ancre":"presente","extrait":"Le budget 2027","messages":[)" +
            message("c1", "Un") + "]}");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->cibleDuBloc()->isVisible());
    EXPECT_EQ(c->ligneDeCible(), u"Toute la note"_qs);
    commentaires.commenter(u"b1"_qs);
    laisserPasser();
    ASSERT_TRUE(c->cibleDuBloc()->isVisible());
    EXPECT_EQ(c->ligneDeCible(), u"Le budget 2027"_qs);
    EXPECT_EQ(c->croixDeLaCible()->accessibleName(), u"Toute la note"_qs);
    EXPECT_EQ(c->croixDeLaCible()->size(), QSize(22, 22));
    c->croixDeLaCible()->click();
    EXPECT_EQ(commentaires.cible(), CibleDeCommentaire::note());
    EXPECT_FALSE(c->cibleDuBloc()->isVisible());
    EXPECT_EQ(c->ligneDeCible(), u"Toute la note"_qs);
}

// Une réponse en cours reste quand le fil est relu avec un commentaire de plus
// (écrit ailleurs) : ni la carte ni le texte tapé ne sont perdus.
TEST_F(OngletServi, uneReponseEnCoursSurvitALaRelectureDeSonFil) {
    deposer(R"({"id":"f1","bloc":"","ancre":"note","messages":[)" + message("c1", "Premier") + "]}");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    // La première marque reçue ne relit rien.
    marqueCommentaires = u"v1"_qs;
    historique->commentairesChanges();
    CarteDeFil* f1 = carte(c, u"f1"_qs);
    ASSERT_TRUE(f1);
    f1->boutonRepondre()->click();
    ASSERT_TRUE(f1->reponse());
    QWidget* champ = f1->reponse()->champ()->editeur();
    champ->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(champ, u"Ma reponse"_qs);
    // Quelqu'un d'autre répond dans le fil ; la marque des commentaires change, le volet relit.
    deposer(R"({"id":"f1","bloc":"","ancre":"note","messages":[)" + message("c1", "Premier") + "," +
            message("c9", "Réponse d'ailleurs") + "]}");
    marqueCommentaires = u"v2"_qs;
    historique->commentairesChanges();
    ASSERT_TRUE(Tests::attendreQue([&] { return carte(c, u"f1"_qs) && carte(c, u"f1"_qs)->fil().messages.size() == 2; }));
    EXPECT_EQ(carte(c, u"f1"_qs), f1) << "la même carte";
    EXPECT_EQ(f1->corps(), (QStringList{u"Premier"_qs, u"Réponse d'ailleurs"_qs}));
    ASSERT_TRUE(f1->reponse());
    EXPECT_EQ(f1->reponse()->champ()->texte(), u"Ma reponse"_qs);
}

// Les fils dans tous leurs états, le pied sur un bloc : en clair et en sombre.
TEST_F(OngletServi, leFilDemandeVientEnHautEnGlissant) {
    std::string fils;
    for (int i = 1; i <= 14; ++i)
        fils += (i > 1 ? "," : "") + (R"({"id":"f)" + std::to_string(i) + R"(","bloc":"b)" + std::to_string(i) +
                                      R"(","ancre":"presente","extrait":"Paragraphe","messages":[)" +
                                      message("c" + std::to_string(i), "Un avis") + "]}");
    deposer(fils);
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    QScrollBar* barre = c->defilement()->verticalScrollBar();
    ASSERT_GT(barre->maximum(), 0);
    CarteDeFil* douzieme = carte(c, u"f12"_qs);
    ASSERT_TRUE(douzieme);
    const int cible = std::min(barre->maximum(), douzieme->y() - 16);
    ASSERT_GT(cible, 0);
    // La demande du fil 12 : la liste glisse vers lui, puis l'y laisse.
    commentaires.demander(CibleDeCommentaire::duBloc(u"b12"_qs), u"f12"_qs, false, false);
    laisserPasser();
    EXPECT_LT(barre->value(), cible);
    avancer(OngletCommentaires::dureeDuDefilement / 2);
    EXPECT_GT(barre->value(), 0);
    EXPECT_LT(barre->value(), cible);
    avancer(OngletCommentaires::dureeDuDefilement);
    // (la carte demandée s'est remise en page entre-temps : sa place se relit)
    EXPECT_EQ(barre->value(), std::min(barre->maximum(), carte(c, u"f12"_qs)->y() - 16));
}

// Les résolus se déplient puis se replient en glissant : la carte grandit de
// rien à sa hauteur, puis reste là jusqu'à la fin du repli.
TEST_F(OngletServi, lesResolusSeDeplientEtSeReplientEnGlissant) {
    deposer(R"({"id":"f1","bloc":"","ancre":"note","messages":[)" + message("c1", "Ouvert") +
            R"(]},{"id":"f2","bloc":"","ancre":"note","resolu":true,"messages":[)" + message("c2", "Réglé") + "]}");
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    c->enteteDesResolus()->click();
    laisserPasser();
    CarteDeFil* resolu = carte(c, u"f2"_qs);
    ASSERT_TRUE(resolu);
    EXPECT_EQ(c->enteteDesResolus()->accessibleDescription(), u"Replier"_qs);
    EXPECT_EQ(resolu->height(), 0);
    avancer(OngletCommentaires::dureeDuPli / 2);
    laisserPasser();
    const int aMiChemin = resolu->height();
    EXPECT_GT(aMiChemin, 0);
    avancer(OngletCommentaires::dureeDuPli);
    laisserPasser();
    EXPECT_GT(resolu->height(), aMiChemin);
    EXPECT_EQ(resolu->height(), resolu->sizeHint().height());

    // Le repli : le chevron change d'un coup, la carte s'en va à la fin.
    c->enteteDesResolus()->click();
    laisserPasser();
    EXPECT_EQ(c->enteteDesResolus()->accessibleDescription(), u"Déplier"_qs);
    EXPECT_EQ(carte(c, u"f2"_qs), resolu);
    avancer(OngletCommentaires::dureeDuPli / 2);
    laisserPasser();
    EXPECT_GT(resolu->height(), 0);
    EXPECT_LT(resolu->height(), resolu->sizeHint().height());
    avancer(OngletCommentaires::dureeDuPli);
    laisserPasser();
    EXPECT_EQ(carte(c, u"f2"_qs), nullptr);
    EXPECT_EQ(c->cartes().size(), 1);
}

// Le composeur du pied : « @ » montre au plus cinq personnes, chacune avec sa
// pastille, sur une carte bordée ; pendant l'envoi, le rouet tient la place du
// pictogramme. Rendus en clair et en sombre.
TEST_F(OngletServi, leComposeurSesPropositionsEtSonEnvoi) {
    std::string personnes = "[";
    for (int i = 0; i < 7; ++i)
        personnes += (i ? "," : "") + std::string(R"({"cle":"u_)") + std::to_string(i) + R"(","nom":"Personne )" +
                     std::to_string(i) + R"(","initiales":"P)" + std::to_string(i) + R"(","couleur":)" +
                     std::to_string(i) + "}";
    serveur.deposer("/commentairesMentionnables", personnes + "]");
    deposer(R"({"id":"f1","bloc":"","ancre":"note","messages":[)" + message("c1", "Un avis") + "]}");
    fenetre.resize(1000, 700);
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    ComposeurDeCommentaire* pied = c->composeur();
    QWidget* champ = pied->champ()->editeur();
    champ->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(champ, u"Voir avec @"_qs);
    avancer(EtatDuComposeur::attenteDeRecherche);
    ASSERT_TRUE(Tests::attendreQue([&] { return !pied->propositions().isEmpty(); }));
    laisserPasser();
    ASSERT_EQ(pied->propositions().size(), EtatDuComposeur::suggestionsMontrees);
    for (QAbstractButton* b : pied->propositions())
        EXPECT_TRUE(b->findChild<PastilleDeCollaborateur*>()) << b->accessibleName().toStdString();
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(u"volet-commentaires-mentions"_qs, a);

    // L'envoi : le rouet pendant que la demande court, puis le pictogramme.
    pied->propositions()[1]->click();
    laisserPasser();
    QAbstractButton* envoi = pied->boutonEnvoi();
    auto* rouet = envoi->findChild<Rouet*>();
    ASSERT_TRUE(rouet);
    EXPECT_FALSE(rouet->isVisibleTo(envoi));
    envoi->click();
    EXPECT_TRUE(rouet->isVisibleTo(envoi));
    EXPECT_FALSE(envoi->isEnabled());
    ASSERT_TRUE(Tests::attendreQue([&] { return c->cartes().size() == 2; }));
    laisserPasser();
    EXPECT_FALSE(rouet->isVisibleTo(envoi));
}

TEST_F(OngletServi, rendus) {
    deposer(R"(
        {"id":"f1","bloc":"b1","ancre":"presente","extrait":"Le budget 2027 reste à valider avec la direction financière avant la fin du mois","messages":[
          {"id":"c1","texte":"Vu avec @Ana Martin, d'accord sur le principe.","modifie":true,"date":"2026-12-17T09:00:00Z",
           "auteur":{"cle":"u_leo","nom":"Léo Petit","initiales":"LP","couleur":5},"mentions":[{"cle":"u_ana","nom":"Ana Martin"}]},
          {"id":"c2","texte":"Je relance demain.","nonLu":true,"date":"2026-12-17T10:00:00Z",
           "auteur":{"cle":"u_ana","nom":"Ana Martin","initiales":"AM","couleur":2},"mentions":[]}]},
        {"id":"f2","bloc":"b2","ancre":"disparue","extrait":"Ancien paragraphe sur les coûts","messages":[
          {"id":"c3","texte":"x","supprime":true,"date":"2026-12-16T09:00:00Z",
           "auteur":{"cle":"u_leo","nom":"Léo Petit","initiales":"LP","couleur":5},"mentions":[]}]},
        {"id":"f3","bloc":"","ancre":"note","resolu":true,"resoluPhrase":"Résolu par Ana Martin","messages":[
          {"id":"c4","texte":"Réglé.","date":"2026-12-15T09:00:00Z",
           "auteur":{"cle":"u_zoe","nom":"Zoé","initiales":"","couleur":0},"mentions":[]}]})");
    fenetre.resize(1000, 900);
    OngletCommentaires* c = ouvrir();
    ASSERT_TRUE(c);
    c->enteteDesResolus()->click();
    avancer(OngletCommentaires::dureeDuPli);
    carte(c, u"f1"_qs)->boutonDuBloc()->click();
    commentaires.commenter(u"b1"_qs);
    laisserPasser();
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(u"volet-commentaires-fils"_qs, a);
}

// Dans une fenêtre de note (500 de large), le volet s'ouvre en feuille : la
// feuille prend la hauteur de son contenu, au plus 760 et la fenêtre ; la
// liste y prend la place laissée par le pied ; chaque fil montre ses gestes
// sous ses commentaires, dans sa carte, sans rien couvrir.
TEST_F(OngletServi, enFeuilleLaListePrendLaPlaceEtChaqueFilMontreSesGestes) {
    const auto feuilleMontree = []() -> FeuilleDuVolet* {
        for (auto* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<FeuilleDuVolet*>(w); f && f->isVisible())
                return f;
        return nullptr;
    };
    const std::string longs = R"(
        {"id":"f1","bloc":"b1","ancre":"presente","extrait":"Le budget 2027 reste à valider avec la direction financière avant la fin du mois","messages":[)" +
                              message("c1", "Vu avec la direction, d'accord sur le principe pour la suite.") + "," +
                              message("c2", "Je relance demain.") + R"(]},
        {"id":"f2","bloc":"","ancre":"note","messages":[)" +
                              message("c3", "Pensez à joindre le compte rendu de la séance.") + R"(]},
        {"id":"f3","bloc":"b3","ancre":"disparue","extrait":"Ancien paragraphe sur les coûts","messages":[)" +
                              message("c4", "À revoir.") + "," + message("c5", "Fait.") + R"(]})";
    const std::string court = R"({"id":"f1","bloc":"","ancre":"note","messages":[)" + message("c1", "Un seul.") + "]}";
    std::string beaucoup;
    for (int i = 1; i <= 6; ++i)
        beaucoup +=
            std::string(i > 1 ? "," : "") + R"({"id":"f)" + std::to_string(i) +
            R"(","bloc":"","ancre":"note","messages":[)" +
            message("c" + std::to_string(i), "Un commentaire du fil, sur deux lignes dans la feuille étroite.") + "]}";
    struct Cas {
        const char* nom;
        int hauteur;  // de la fenêtre de note
        const std::string* fils;
        bool defile;  // le contenu passe la feuille la plus haute
        const char* rendu;
    };
    const Cas cas[] = {
        {"écran de 900, trois fils", 860, &longs, false, "volet-commentaires-feuille"},
        {"écran de 720, trois fils", 680, &longs, true, "volet-commentaires-feuille-basse"},
        {"écran de 900, un fil", 860, &court, false, "volet-commentaires-feuille-court"},
        {"écran de 900, six fils", 860, &beaucoup, true, "volet-commentaires-feuille-longue"},
    };
    for (const Cas& x : cas) {
        SCOPED_TRACE(x.nom);
        deposer(*x.fils);
        fenetre.resize(500, x.hauteur);
        fenetre.activateWindow();
        laisserPasser();
        onglet.definir(OngletDuVolet::commentaires);
        ouvert.definir(true);
        ASSERT_TRUE(Tests::attendreQue([&] { return feuilleMontree() != nullptr; }));
        FeuilleDuVolet* f = feuilleMontree();
        OngletCommentaires* c = f->volet()->ongletCommentaires();
        ASSERT_TRUE(c);
        ASSERT_TRUE(Tests::attendreQue([&] { return c->montre() == u"liste"; }));
        laisserPasser(300);
        auto* cadre = qobject_cast<FeuilleModale*>(f->window());
        ASSERT_TRUE(cadre);
        const int plafond = std::min(Feuilles::hauteurMax, x.hauteur - 2 * FeuilleModale::margeDansLaFenetre);
        QScrollArea* liste = c->defilement();
        const int contenu = liste->widget()->heightForWidth(liste->viewport()->width());
        if (x.defile) {
            // Le contenu passe la feuille : elle prend toute la hauteur permise, la liste le reste.
            EXPECT_EQ(cadre->surface().height(), plafond);
            EXPECT_GT(liste->verticalScrollBar()->maximum(), 0);
        } else {
            // Le contenu tient : la feuille est à sa hauteur, la liste montre tout sans défiler.
            EXPECT_LT(cadre->surface().height(), plafond);
            EXPECT_GE(cadre->surface().height(), Feuilles::hauteurMin(false));
            EXPECT_EQ(liste->verticalScrollBar()->maximum(), 0);
            EXPECT_GE(liste->viewport()->height(), contenu);
        }
        // La liste a la place que le pied et la barre des onglets laissent : plus de la moitié de la feuille.
        EXPECT_GT(liste->height(), cadre->surface().height() / 2) << liste->height();
        for (CarteDeFil* carte : c->cartes()) {
            SCOPED_TRACE(carte->fil().id.toStdString());
            // La carte a toute sa hauteur.
            EXPECT_GE(carte->height(), carte->heightForWidth(carte->width()));
            int basDesCommentaires = 0;
            for (CommentaireVue* cellule : carte->cellules()) {
                const QRect r(cellule->mapTo(carte, QPoint()), cellule->size());
                EXPECT_TRUE(carte->rect().contains(r));
                for (QAbstractButton* b : {cellule->boutonModifier(), cellule->boutonSupprimer()}) {
                    if (!b)
                        continue;
                    ASSERT_TRUE(b->isVisible());
                    const QRect rb(b->mapTo(carte, QPoint()), b->size());
                    EXPECT_TRUE(r.contains(rb)) << b->accessibleName().toStdString();
                    basDesCommentaires = std::max(basDesCommentaires, rb.bottom());
                }
            }
            for (QAbstractButton* b : {carte->boutonRepondre(), carte->boutonResoudre()}) {
                ASSERT_TRUE(b);
                ASSERT_TRUE(b->isVisible());
                const QRect rb(b->mapTo(carte, QPoint()), b->size());
                EXPECT_TRUE(carte->rect().contains(rb)) << b->accessibleName().toStdString();
                // Sous les gestes des commentaires, sans les couvrir.
                EXPECT_GT(rb.top(), basDesCommentaires) << b->accessibleName().toStdString();
            }
        }
        for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(&fenetre, a);
            for (auto* w : cadre->findChildren<QWidget*>())
                w->update();
            laisserPasser(80);
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            const QString nom = QStringLiteral(QUOREL_RENDUS) + u'/' + QString::fromUtf8(x.rendu) +
                                (a == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs);
            EXPECT_TRUE(cadre->grab().save(nom)) << nom.toStdString();
        }
        Theme::imposerAspect(&fenetre, std::nullopt);
        ouvert.definir(false);
        ASSERT_TRUE(Tests::attendreQue([&] { return feuilleMontree() == nullptr; }));
    }
}
