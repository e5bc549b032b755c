// Les commentaires que l'éditeur d'une note donne à sa page, sur la doublure
// de la vue web : la charge que la page reçoit quand les fils d'un bloc
// changent, le bloc visé, une autre note, et le droit de commenter du lecteur.

#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/NoteEditeur.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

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
