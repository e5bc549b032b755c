// Les commentaires que l'éditeur d'une note donne à sa page, sur la doublure
// de la vue web : la charge que la page reçoit quand les fils d'un bloc
// changent, le bloc visé, une autre note, et le droit de commenter du lecteur.

#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/NoteEditeur.h"
#include "UI/Editeur/PastillesDesBlocs.h"
#include "UI/Editeur/VueEditeurWeb.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

namespace {

class NoteEditeurCommentaires : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        bail = std::make_unique<BailNote>(std::nullopt, u"editeur"_qs, false);
        modele = std::make_unique<NoteEditeurModele>(api1.get(), bail.get(), nullptr, &pressePapiers);
        modele->poserCommentaires(&commentaires);
        Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
        Tests::attendre(modele->poserNote(Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt))));
        const QUrl base(QString::fromStdString(serveur.base()));
        editeur = std::make_unique<NoteEditeur>(modele.get(), &pont, NoteEditeur::Options{base, u"quorel"_qs, {}});
        vue.finir();
        const QString origine = base.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
        vue.jouer({QJsonDocument(QJsonObject{{u"type"_qs, u"pret"_qs}}).toJson(QJsonDocument::Compact), origine, true});
    }
    void TearDown() override {
        editeur.reset();
        modele.reset();
        bail.reset();
        BancBail::TearDown();
    }
    // Les charges des commentaires que la page a reçues, dans l'ordre.
    QList<QJsonObject> recues() const {
        const QString debut = u"window.quorelEditeur?.commentaires?.("_qs, fin = u"[0])"_qs;
        QList<QJsonObject> r;
        for (const auto& s : vue.scripts)
            if (s.startsWith(debut) && s.endsWith(fin))
                r.append(QJsonDocument::fromJson(s.mid(debut.size(), s.size() - debut.size() - fin.size()).toUtf8())
                             .array()
                             .at(0)
                             .toObject());
        return r;
    }
    qsizetype poses() const { return vue.scripts.filter(u"window.quorelEditeur?.poser("_qs).size(); }
    static CommentairesDeNote resume(QMap<QString, qint64> compteurs) {
        CommentairesDeNote r;
        r.compteurs = std::move(compteurs);
        return r;
    }

    Plateforme::PressePapiersEnMemoire pressePapiers;
    CommentairesDeNoteModele commentaires;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<NoteEditeurModele> modele;
    Plateforme::VueWebEnMemoire vue;
    CoordinateurEditeurWeb pont{&vue};
    std::unique_ptr<NoteEditeur> editeur;
};

}  // namespace

TEST_F(NoteEditeurCommentaires, laPageRecoitLesFilsDeSesBlocsQuandIlsChangent) {
    ASSERT_FALSE(recues().isEmpty());
    const QJsonObject vide{
        {u"compteurs"_qs, QJsonObject{}}, {u"ouvert"_qs, QJsonValue::Null}, {u"peutCommenter"_qs, true}};
    EXPECT_EQ(recues().last(), vide);

    // Le résumé de la note arrive : ses fils par bloc, et rien d'autre ne part.
    const qsizetype posesAvant = poses(), avant = recues().size();
    commentaires.poserLeResume(resume({{u"blocaa1"_qs, 2}}), u"n1"_qs);
    ASSERT_EQ(recues().size(), avant + 1);
    EXPECT_EQ(recues().last().value(u"compteurs"_qs).toObject(), (QJsonObject{{u"blocaa1"_qs, 2}}));
    EXPECT_EQ(poses(), posesAvant);

    // Un fil de plus sur un autre bloc ; le même résumé ensuite ne renvoie rien.
    commentaires.poserLeResume(resume({{u"blocaa1"_qs, 2}, {u"blocbb2"_qs, 1}}), u"n1"_qs);
    EXPECT_EQ(recues().last().value(u"compteurs"_qs).toObject(), (QJsonObject{{u"blocaa1"_qs, 2}, {u"blocbb2"_qs, 1}}));
    const qsizetype apres = recues().size();
    editeur->changerOptions([](NoteEditeur::Options&) {});
    EXPECT_EQ(recues().size(), apres);

    // Commenter un bloc l'ouvre dans la page ; la note entière ne vise aucun bloc.
    commentaires.commenter(u"blocbb2"_qs);
    EXPECT_EQ(recues().last().value(u"ouvert"_qs), u"blocbb2"_qs);
    commentaires.commenter(std::nullopt);
    EXPECT_EQ(recues().last().value(u"ouvert"_qs), QJsonValue::Null);

    // Le résumé d'une autre note ne montre pas ses fils sur celle-ci.
    commentaires.poserLeResume(resume({{u"blocaa1"_qs, 5}}), u"n2"_qs);
    EXPECT_EQ(recues().last(), vide);
}

TEST_F(NoteEditeurCommentaires, leDroitDeCommenterSuitLAccesDuLecteur) {
    const struct {
        const char* nom;
        std::optional<QString> role;  // absent : aucun accès publié
        bool droit;
        bool attendu;
    } cas[] = {
        {"aucun accès publié", std::nullopt, false, true},
        {"propriétaire sans le droit", u"proprietaire"_qs, false, true},
        {"lecteur sans le droit", u"lecture"_qs, false, false},
        {"lecteur avec le droit", u"lecture"_qs, true, true},
        {"éditeur sans le droit", u"edition"_qs, false, false},
    };
    for (const auto& c : cas) {
        std::optional<AccesDeNote> acces;
        if (c.role) {
            acces = AccesDeNote{};
            acces->role = *c.role;
            acces->droits.commenter = c.droit;
        }
        bail->poserAcces(acces);
        ASSERT_FALSE(recues().isEmpty());
        EXPECT_EQ(recues().last().value(u"peutCommenter"_qs), c.attendu) << c.nom;
    }
    // La charge que la page donne passe avant celle du modèle.
    commentaires.poserLeResume(resume({{u"blocaa1"_qs, 2}}), u"n1"_qs);
    editeur->changerOptions([](NoteEditeur::Options& o) {
        o.commentaires = ChargeDeCommentaires{u"n1"_qs, {{u"blocaa1"_qs, 7}}, std::nullopt, false};
    });
    EXPECT_EQ(recues().last(), (QJsonObject{{u"compteurs"_qs, QJsonObject{{u"blocaa1"_qs, 7}}},
                                            {u"ouvert"_qs, QJsonValue::Null},
                                            {u"peutCommenter"_qs, false}}));
}

// Les pastilles des fils à côté des blocs que la page dit : une par bloc qui a
// au moins un fil, son compte et son nom lu ; à droite du bloc, sinon dans la
// vue quand la marge manque ; elles suivent la page qui se remet en page ; le
// bloc mis en avant a la sienne plus soutenue ; un clic demande les fils du
// bloc à l'onglet des commentaires, sans bascule ni saisie.
TEST_F(NoteEditeurCommentaires, lesPastillesDesFilsSuiventLeursBlocs) {
    VueEditeurWeb* hote = pont.vueEditeur();
    hote->resize(700, 600);
    hote->show();
    const QString origine =
        QUrl(QString::fromStdString(serveur.base())).toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
    const auto dire = [&](const QJsonArray& blocs, const QJsonValue& note = QJsonValue::Undefined) {
        QJsonObject o{{u"type"_qs, u"blocs"_qs}, {u"blocs"_qs, blocs}};
        if (!note.isUndefined())
            o.insert(u"note"_qs, note);
        vue.jouer({QJsonDocument(o).toJson(QJsonDocument::Compact), origine, true});
    };
    const auto bloc = [](const char* id, double haut, double droite) {
        return QJsonObject{{u"id"_qs, QString::fromUtf8(id)}, {u"haut"_qs, haut}, {u"bas"_qs, haut + 24},
                           {u"droite"_qs, droite}};
    };
    commentaires.poserLeResume(resume({{u"blocaa1"_qs, 3}, {u"blocbb2"_qs, 1}, {u"bloccc3"_qs, 0}}), u"n1"_qs);
    dire({bloc("blocaa1", 12, 560), bloc("blocbb2", 60, 690), bloc("bloccc3", 100, 560), bloc("blocdd4", 140, 560),
          bloc("x", 180, 560)});

    PastillesDesBlocs* p = pont.pastilles();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pastilles().size(), 2) << "ni un bloc sans fil, ni un bloc sans compte, ni un id illisible";
    struct Cas {
        const char* bloc;
        qint64 compte;
        QString nom;
        int gauche;
        int haut;
    };
    const int largeurDe1 = PastilleDeCommentaires(1, false).sizeHint().width();
    const Cas cas[] = {
        {"blocaa1", 3, u"3 fils de commentaires ouverts"_qs, 560 + PastillesDesBlocs::ecart, 12},
        // 690 + 8 déborde : la pastille se range au bord de la vue.
        {"blocbb2", 1, u"1 fil de commentaires ouvert"_qs, 700 - PastillesDesBlocs::marge - largeurDe1, 60},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.bloc);
        PastilleDeCommentaires* x = p->pastille(QString::fromUtf8(c.bloc));
        ASSERT_TRUE(x);
        EXPECT_EQ(x->compte(), c.compte);
        EXPECT_EQ(x->accessibleName(), c.nom);
        EXPECT_EQ(x->parentWidget(), hote);
        EXPECT_TRUE(x->isVisibleTo(hote));
        EXPECT_FALSE(x->surligne());
        EXPECT_EQ(x->geometry().left(), c.gauche);
        EXPECT_LE(x->geometry().right(), 700 - PastillesDesBlocs::marge);
        EXPECT_LE(std::abs(x->geometry().center().y() - (c.haut + 12)), 1);
    }

    // La page se remet en page : les pastilles suivent leurs blocs.
    PastilleDeCommentaires* premiere = p->pastille(u"blocaa1"_qs);
    dire({bloc("blocbb2", 20, 400), bloc("blocaa1", 300, 500)});
    ASSERT_EQ(p->pastille(u"blocaa1"_qs), premiere) << "la même pastille, déplacée";
    EXPECT_EQ(premiere->geometry().left(), 500 + PastillesDesBlocs::ecart);
    EXPECT_LE(std::abs(premiere->geometry().center().y() - 312), 1);
    EXPECT_EQ(p->pastille(u"blocbb2"_qs)->geometry().left(), 400 + PastillesDesBlocs::ecart);
    // Les blocs d'une autre note ne bougent rien.
    dire({bloc("blocaa1", 500, 100)}, u"n2"_qs);
    EXPECT_EQ(premiere->geometry().left(), 500 + PastillesDesBlocs::ecart);

    // Le bloc mis en avant : sa pastille plus soutenue.
    commentaires.commenter(u"blocbb2"_qs);
    ASSERT_TRUE(p->pastille(u"blocbb2"_qs));
    EXPECT_TRUE(p->pastille(u"blocbb2"_qs)->surligne());
    EXPECT_FALSE(p->pastille(u"blocaa1"_qs)->surligne());

    // Le clic : les fils du bloc dans l'onglet, sans basculer le volet ni prendre la saisie.
    const qint64 avant = commentaires.compteurDeDemandes();
    QTest::mouseClick(p->pastille(u"blocaa1"_qs), Qt::LeftButton, {}, p->pastille(u"blocaa1"_qs)->rect().center());
    ASSERT_TRUE(commentaires.demande());
    EXPECT_EQ(commentaires.demande()->numero, avant + 1);
    EXPECT_EQ(commentaires.demande()->cible, CibleDeCommentaire::duBloc(u"blocaa1"_qs));
    EXPECT_FALSE(commentaires.demande()->fil);
    EXPECT_FALSE(commentaires.demande()->bascule);
    EXPECT_FALSE(commentaires.demande()->saisie);

    // Un fil de moins sur le bloc : son compte suit ; plus aucun : plus de pastille.
    commentaires.poserLeResume(resume({{u"blocaa1"_qs, 2}}), u"n1"_qs);
    ASSERT_TRUE(p->pastille(u"blocaa1"_qs));
    EXPECT_EQ(p->pastille(u"blocaa1"_qs)->compte(), 2);
    EXPECT_FALSE(p->pastille(u"blocbb2"_qs));
}
