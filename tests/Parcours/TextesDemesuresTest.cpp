// Le vrai programme contre une doublure dont douze textes font chacun 4 Mio :
// les titres des quatre notes les plus récentes, le corps de deux d'entre
// elles, les noms de deux dossiers vides, deux titres de discussion, le nom du projet et
// celui du compte. L'accueil, les notes, les discussions et les projets les
// montrent coupés d'une ellipse ; aucun élément n'a un nom plus long que la
// borne d'un texte montré. La mémoire de pointe et la durée d'une lecture du
// bus sont écrites, les captures vont dans les rendus (clair et sombre).

#include "Core/Rognage.h"
#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <iostream>

using namespace ProgrammeReel;

namespace TextesDemesures {

constexpr qsizetype kQuatreMio = 4 * 1024 * 1024;
// Un nom lu : un texte montré, et les quelques mots qui le présentent.
constexpr qsizetype kNomMax = kTexteMontreMax + 100;

// Ce début, puis des mots jusqu'à 4 Mio d'octets.
std::string demesure(const std::string& debut) {
    std::string s = debut;
    s.reserve(kQuatreMio);
    while (qsizetype(s.size()) + 5 <= kQuatreMio)
        s += " mots";
    return s;
}
std::string enJson(const std::string& s) {
    return QJsonDocument(QJsonArray{QString::fromStdString(s)})
        .toJson(QJsonDocument::Compact)
        .mid(1)
        .chopped(1)
        .toStdString();
}

class Demesures : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte(
            {Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), demesure("Zoé Démesurée"), false});
        Demonstration d;
        d.bibliotheque = true;
        serveur.demontrer(Doublure::email.toStdString(), d);
        allonger();
        serveur.demarrer("127.0.0.1", 0);
    }
    void TearDown() override {
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }

    // Les clés d'un objet du magasin, les plus récentes (`updatedAt`) d'abord.
    QStringList plusRecentes(const std::string& pointeur) const {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire(pointeur))).object();
        QStringList cles = o.keys();
        std::sort(cles.begin(), cles.end(), [&](const QString& a, const QString& b) {
            return o.value(a).toObject().value(u"updatedAt"_qs).toString() >
                   o.value(b).toObject().value(u"updatedAt"_qs).toString();
        });
        return cles;
    }
    void allonger() {
        const QStringList notes = plusRecentes("/notes");
        ASSERT_GE(notes.size(), 4);
        for (int i = 0; i < 4; ++i) {
            serveur.deposer("/notes/" + notes[i].toStdString() + "/title",
                            enJson(demesure("Titre démesuré " + std::to_string(i + 1))));
            titres_.push_back("Titre démesuré " + std::to_string(i + 1));
        }
        for (int i = 0; i < 2; ++i)
            serveur.deposer("/notes/" + notes[i].toStdString() + "/text", enJson(demesure("Corps démesuré")));
        // Deux dossiers vides : le nom d'un dossier revient dans chacune de ses notes.
        for (int i = 1; i <= 2; ++i)
            serveur.deposer("/arborescence/dossiers/f_demesure_" + std::to_string(i),
                            "{\"name\":" + enJson(demesure("Dossier démesuré " + std::to_string(i))) + "}");
        const QStringList conversations = plusRecentes("/conversations");
        ASSERT_GE(conversations.size(), 2);
        for (int i = 0; i < 2; ++i)
            serveur.deposer("/conversations/" + conversations[i].toStdString() + "/title",
                            enJson(demesure("Discussion démesurée " + std::to_string(i + 1))));
        serveur.deposer("/projets/p_demo_orion/name", enJson(demesure("Projet démesuré")));
    }

    // Chaque nom lu par le bus est borné ; la lecture dure ce qu'elle dure.
    void relever(const Quorel& q, const char* ecran) {
        QElapsedTimer t;
        t.start();
        const auto elements = Accessibilite::elements(q.pid());
        const qint64 ms = t.elapsed();
        qsizetype plusLong = 0;
        for (const auto& e : elements) {
            const qsizetype n = QString::fromStdString(e.nom).size();
            plusLong = std::max(plusLong, n);
            EXPECT_LE(n, kNomMax) << ecran << " : un nom de " << n << " caractères (" << e.role << ") « "
                                  << e.nom.substr(0, 60) << "… »";
        }
        std::cout << ecran << " : " << elements.size() << " éléments lus en " << ms << " ms, le nom le plus long "
                  << plusLong << " caractères ; mémoire de pointe " << pointeEnMio(q.pid()) << " Mio" << std::endl;
    }
    // Un élément dont le nom porte ce début, borné et coupé d'une ellipse.
    static bool coupeMontre(const Quorel& q, const std::string& debut) {
        for (const auto& e : Accessibilite::elements(q.pid()))
            if (e.nom.find(debut) != std::string::npos && QString::fromStdString(e.nom).size() <= kNomMax &&
                e.nom.find("…") != std::string::npos)
                return true;
        return false;
    }
    void capturerLesDeux(const std::string& nom) {
        portail.definirSchema(2);
        patienter(1500);
        capturer(QString::fromStdString("textes-demesures-" + nom + "-clair.png"));
        portail.definirSchema(1);
        patienter(1500);
        capturer(QString::fromStdString("textes-demesures-" + nom + "-sombre.png"));
        portail.definirSchema(2);
    }

    ServeurLocal serveur;
    std::vector<std::string> titres_;
};

}  // namespace TextesDemesures

using namespace TextesDemesures;

TEST_F(Demesures, chaqueEcranMontreLesTextesDemesuresCoupes) {
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    struct JournalSiEchec {
        const Quorel& q;
        ~JournalSiEchec() {
            if (::testing::Test::HasFailure())
                std::cout << q.journal().toStdString() << std::endl;
        }
    } journal{q};
    q.seConnecter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Notes", 60000)) << q.journal().toStdString();
    if (q.montre("Plus tard", 5000))
        Accessibilite::presser(q.pid(), "Plus tard");
    ASSERT_TRUE(attendre([&] { return coupeMontre(q, titres_[0]); }, 30000)) << Accessibilite::decrire(q.pid());
    relever(q, "accueil");
    capturerLesDeux("accueil");

    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Notes")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return coupeMontre(q, "Dossier démesuré"); }, 30000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return coupeMontre(q, titres_[1]); }, 30000)) << Accessibilite::decrire(q.pid());
    relever(q, "notes");
    capturerLesDeux("notes");

    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Voir toutes les discussions")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return coupeMontre(q, "Discussion démesurée"); }, 30000))
        << Accessibilite::decrire(q.pid());
    relever(q, "discussions");
    capturerLesDeux("discussions");

    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Projets")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return coupeMontre(q, "Projet démesuré"); }, 30000)) << Accessibilite::decrire(q.pid());
    relever(q, "projets");
    capturerLesDeux("projets");
    RecordProperty("memoireDePointeMio", int(pointeEnMio(q.pid())));
}
