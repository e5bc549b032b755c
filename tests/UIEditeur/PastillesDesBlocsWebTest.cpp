// Les pastilles des fils d'une vraie page de l'éditeur en collaboration, sous
// l'écran X virtuel, contre la doublure : chaque bloc qui a des fils a la
// sienne à sa droite, avec son compte ; elle suit son bloc quand la page se
// remet en page et quand elle défile ; un clic dit son bloc. Rendus en clair
// et en sombre.

#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/PastillesDesBlocs.h"
#include "UI/Editeur/VueEditeurWeb.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

namespace {

class PastillesDesBlocsWeb : public BancBail {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        BancBail::SetUp();
        serveur.deposer("/pageEditeur", R"({"collab":true})");
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"La salle\n\nL'équipe\n\nLes accès","version":1})");
        bail = std::make_unique<BailNote>(u"Poste A"_qs, u"colonne"_qs, true);
        Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
        vue = std::make_unique<Plateforme::VueWebMoteur>();
        pont = std::make_unique<CoordinateurEditeurWeb>(vue.get());
        auto* pile = new QVBoxLayout(&fenetre);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->addWidget(pont->widget());
        fenetre.resize(560, 260);
        fenetre.show();
        entrees.base = QUrl(QString::fromStdString(serveur.base()));
        entrees.noteOuverte = u"n1"_qs;
        entrees.transport = &transport;
        entrees.collab = ChargeCollabMac{1, u"n1"_qs, QString(), std::nullopt, bail->jeton()};
        entrees.surFilsDuBloc = [this](const QString& bloc) { cliques << bloc; };
        transport.brancher(bail.get(), api1.get());
        pont->poser(entrees);
    }
    void TearDown() override {
        pont.reset();
        vue.reset();
        bail.reset();
        BancBail::TearDown();
    }
    QVariant evaluer(const QString& script) {
        std::optional<QVariant> r;
        vue->evaluer(script, [&](const QVariant& v) { r = v; });
        Tests::attendreQue([&] { return r.has_value(); }, 10000);
        return r.value_or(QVariant());
    }
    QStringList ids() {
        return evaluer(u"Array.prototype.map.call(document.querySelectorAll('[data-bloc]'), function (d) "
                       "{ return d.dataset.bloc; })"_qs)
            .toStringList();
    }
    // Le rectangle du bloc dans la vue de l'éditeur (points de la page, à l'échelle 1).
    QRectF rectDu(const QString& id) {
        const QVariantList r = evaluer(u"(function(){var r=document.querySelector('[data-bloc=\"%1\"]')"
                                       ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()"_qs.arg(id))
                                   .toList();
        if (r.size() != 4)
            return {};
        const QPoint o = vue->widget()->mapTo(pont->widget(), QPoint(0, 0));
        return QRectF(r[0].toDouble() + o.x(), r[1].toDouble() + o.y(), r[2].toDouble(), r[3].toDouble());
    }
    // La pastille est à droite de son bloc (ou au bord de la vue), sur sa première ligne.
    void bienPlacee(const QString& id) {
        PastilleDeCommentaires* p = pont->pastilles()->pastille(id);
        ASSERT_TRUE(p) << id.toStdString();
        const QRectF b = rectDu(id);
        const QRect g = p->geometry();
        EXPECT_GE(g.left(), std::min(b.right(), double(pont->widget()->width() - g.width() - PastillesDesBlocs::marge)) - 1)
            << id.toStdString();
        EXPECT_LE(g.right(), pont->widget()->width()) << id.toStdString();
        EXPECT_GE(g.top(), b.top() - 1) << id.toStdString();
        EXPECT_LE(g.top(), b.top() + 12) << id.toStdString();
    }
    void rendre(const QString& nom) {
        for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(&fenetre, a);
            for (auto* w : fenetre.findChildren<QWidget*>())
                w->update();
            laisserPasser(600);
            const QPixmap image = fenetre.screen()->grabWindow(fenetre.winId());
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            const QString fichier = nom + (a == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs);
            EXPECT_TRUE(image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
        }
        Theme::imposerAspect(&fenetre, std::nullopt);
    }

    std::unique_ptr<BailNote> bail;
    TransportCollabServi transport;
    std::unique_ptr<Plateforme::VueWebMoteur> vue;
    std::unique_ptr<CoordinateurEditeurWeb> pont;
    EntreesEditeurNoteWeb entrees;
    QWidget fenetre;
    QStringList cliques;
};

}  // namespace

TEST_F(PastillesDesBlocsWeb, chaqueBlocAFilsASaPastilleQuiLeSuit) {
    ASSERT_TRUE(Tests::attendreQue([&] { return ids().size() == 3; }, 20000));
    const QStringList b = ids();
    entrees.commentairesPourLaPage = {u"n1"_qs, {{b[0], 2}, {b[2], 1}}, b[2], true};
    pont->poser(entrees);
    PastillesDesBlocs* p = pont->pastilles();
    ASSERT_TRUE(Tests::attendreQue([&] { return p->pastilles().size() == 2; }, 10000));
    EXPECT_EQ(p->pastille(b[0])->compte(), 2);
    EXPECT_EQ(p->pastille(b[0])->accessibleName(), u"2 fils de commentaires ouverts"_qs);
    EXPECT_FALSE(p->pastille(b[0])->surligne());
    EXPECT_EQ(p->pastille(b[2])->compte(), 1);
    EXPECT_TRUE(p->pastille(b[2])->surligne()) << "le bloc mis en avant";
    EXPECT_FALSE(p->pastille(b[1])) << "un bloc sans fil";
    bienPlacee(b[0]);
    bienPlacee(b[2]);
    rendre(u"pastilles-des-blocs"_qs);

    // Le premier bloc prend trois lignes : le dernier descend, sa pastille le suit.
    const int avant = p->pastille(b[2])->geometry().top();
    evaluer(u"(function(){var d=document.querySelector('[data-bloc=\"%1\"]');d.focus();"
            "d.textContent='La salle\\nLe couloir\\nLe hall';d.dispatchEvent(new Event('input',{bubbles:true}));})()"_qs
                .arg(b[0]));
    ASSERT_TRUE(Tests::attendreQue([&] { return p->pastille(b[2]) && p->pastille(b[2])->geometry().top() > avant + 20; },
                                   10000));
    bienPlacee(b[2]);

    // La page défile en elle-même : les pastilles montent avec leurs blocs.
    fenetre.resize(560, 90);
    laisserPasser(300);
    evaluer(u"document.body.style.paddingBottom='400px'; window.scrollTo(0, 40); 1"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return std::abs(rectDu(b[2]).top() - p->pastille(b[2])->geometry().top()) < 13
                                               && rectDu(b[0]).top() < 0; },
                                   10000));
    bienPlacee(b[2]);

    // Un clic dit son bloc.
    PastilleDeCommentaires* derniere = p->pastille(b[2]);
    QTest::mouseClick(derniere, Qt::LeftButton, {}, derniere->rect().center());
    EXPECT_EQ(cliques, QStringList{b[2]});

    // La page prise ailleurs (rendue à la réserve) : plus rien à placer, sans rien casser.
    {
        QWidget ailleurs;
        vue->widget()->setParent(&ailleurs);
        entrees.commentairesPourLaPage.compteurs[b[1]] = 4;
        pont->poser(entrees);
        laisserPasser(100);
        EXPECT_TRUE(p->pastilles().isEmpty());
        pont->vueEditeur()->heberger(vue->widget());
    }
}
