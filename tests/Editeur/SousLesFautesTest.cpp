// Le client du service et l'éditeur d'une note derrière le relais de fautes
// (tests/commun/RelaisDeFautes.h), devant la doublure : chaque panne donne un
// refus en français, jamais un corps brut ; un corps de 100 Mo ne tient pas la
// mémoire ; l'UTF-8 invalide et les types faux sont refusés proprement ; le
// texte tapé pendant les pannes arrive entier une fois qu'elles cessent.

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/commun/RelaisDeFautes.h"

#include "Plateforme/PressePapiers/PressePapiers.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

using Tests::PhaseDeFaute;
using Tests::RelaisDeFautes;

namespace {

// La plus haute mémoire résidente du processus (VmHWM), en kio ; -1 illisible.
qint64 memoireDePointe() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Remet la pointe à la mémoire résidente du moment.
void oublierLaPointe() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Ce qu'un refus montre ne reprend ni le corps reçu ni son balisage.
::testing::AssertionResult pasBrut(const QString& montre, const QByteArray& corps) {
    if (montre.isEmpty())
        return ::testing::AssertionFailure() << "rien à montrer";
    if (montre.contains(u'<') || montre.contains(u'>'))
        return ::testing::AssertionFailure() << "balisage montré : " << montre.toStdString();
    if (!corps.isEmpty() && montre == QString::fromUtf8(corps).trimmed())
        return ::testing::AssertionFailure() << "corps brut montré : " << montre.toStdString();
    if (montre.contains(u'\uFFFD'))
        return ::testing::AssertionFailure() << "UTF-8 invalide montré : " << montre.toStdString();
    return ::testing::AssertionSuccess();
}

class SousLesFautes : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        if (HasFatalFailure())
            return;
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\ndebut","version":"3"})");
        relais = std::make_unique<RelaisDeFautes>(QUrl(QString::fromStdString(serveur.base())));
        // Le même magasin de cookies : la session de api1 vaut pour le relais.
        api = std::make_unique<API>(QUrl(relais->base()));
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &observateur, [this] {
            const auto& c = Toasts::partage().courant();
            if (c && (toasts.isEmpty() || toasts.back() != c->texte))
                toasts << c->texte;
        });
    }
    void TearDown() override {
        api.reset();
        relais.reset();
        BancBail::TearDown();
    }

    QString texteGarde() const { return QString::fromStdString(magasin("/notes/n1/text").get<std::string>()); }

    std::unique_ptr<RelaisDeFautes> relais;
    std::unique_ptr<API> api;
    QObject observateur;
    QStringList toasts;
    Plateforme::PressePapiersEnMemoire pressePapiers;
};

// Ce que rend un appel : vide quand il réussit, sinon l'erreur.
template <typename T>
std::optional<APIError> refusDe(QCoro::Task<T>&& tache) {
    try {
        Tests::attendre(std::move(tache));
    } catch (const APIError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace

// Chaque panne, sur une lecture (GET) et une écriture (PUT) de la note : le
// refus que voit l'utilisateur, jamais le corps reçu ni son balisage.
TEST_F(SousLesFautes, chaquePanneDonneUnRefusEnFrancaisJamaisLeCorpsBrut) {
    using G = APIError::Genre;
    const QString pasDeReponse = QStringLiteral("Le service n'a pas répondu.");
    const QString illisible = QStringLiteral("Réponse illisible.");
    struct Cas {
        const char* nom;
        PhaseDeFaute phase;
        std::optional<G> genre;  // absent : l'appel réussit
        QString texte;
    };
    const Cas cas[] = {
        {"retardée", PhaseDeFaute::retarder(600), std::nullopt, {}},
        {"500 en JSON", PhaseDeFaute::repondre(500, PhaseDeFaute::corps500), G::http, QStringLiteral("Erreur 500")},
        {"503 d'un frontal", PhaseDeFaute::repondre(503, PhaseDeFaute::page503, "text/html"), G::http,
         QStringLiteral("Erreur 503")},
        {"502 en texte", PhaseDeFaute::repondre(502, "Bad Gateway\n", "text/plain"), G::http,
         QStringLiteral("Erreur 502")},
        {"409 illisible", PhaseDeFaute::repondre(409, "{\"code\":\"modifiee_ailleurs\",\"message\":\"\xff\xfe\"}"),
         G::http, QStringLiteral("Erreur 409")},
        {"remise à zéro", PhaseDeFaute::couper(), G::transport, pasDeReponse},
        {"tronquée", PhaseDeFaute::tronquer(5), G::transport, pasDeReponse},
        {"UTF-8 invalide", PhaseDeFaute::utf8Invalide(), G::decoding, illisible},
        {"types faux", PhaseDeFaute::mauvaisTypes(), G::decoding, illisible},
        {"2xx vide", PhaseDeFaute::repondre(200, ""), G::decoding, illisible},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        relais->poser(c.phase);
        for (const bool ecriture : {false, true}) {
            SCOPED_TRACE(ecriture ? "PUT" : "GET");
            const auto v = magasin("/notes/n1/version");
            const QString version = QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump());
            const auto refus = ecriture
                                   ? refusDe(api->enregistrerNote(&proprietaire, u"n1"_qs,
                                                                  sourceDeNote(u"Point"_qs, QString::fromUtf8(c.nom)),
                                                                  std::nullopt, version))
                                   : refusDe(api->note(&proprietaire, u"n1"_qs, std::nullopt));
            if (!c.genre) {
                EXPECT_FALSE(refus) << refus->errorDescription().toStdString();
                continue;
            }
            ASSERT_TRUE(refus) << "pris pour une réussite";
            EXPECT_EQ(refus->genre(), *c.genre);
            EXPECT_EQ(refus->errorDescription(), c.texte);
            EXPECT_TRUE(pasBrut(refus->errorDescription(), c.phase.corps));
        }
    }
    EXPECT_GT(relais->nombre(PhaseDeFaute::Genre::couper), 0);
}

// Un corps de 100 Mo, réussite ou refus, lecture ou écriture : « Réponse
// illisible. » ou le statut, sans que la mémoire ne le tienne jamais entier.
TEST_F(SousLesFautes, unCorpsDeCentMegaOctetsEstRefuseSansTenirLaMemoire) {
    constexpr qint64 centMo = 100LL * 1000 * 1000;
    struct Cas {
        int statut;
        bool parMorceaux;
        QString texte;
    };
    const Cas cas[] = {
        {200, false, QStringLiteral("Réponse illisible.")},
        {200, true, QStringLiteral("Réponse illisible.")},
        {500, false, QStringLiteral("Erreur 500")},
        {503, true, QStringLiteral("Erreur 503")},
    };
    for (const auto& c : cas)
        for (const bool ecriture : {false, true}) {
            const std::string nom = std::to_string(c.statut) + (c.parMorceaux ? " par morceaux" : " annoncé") +
                                    (ecriture ? " PUT" : " GET");
            SCOPED_TRACE(nom);
            relais->poser(PhaseDeFaute::enorme(centMo, c.statut, c.parMorceaux));
            oublierLaPointe();
            const qint64 avant = memoireDePointe();
            const auto refus =
                ecriture ? refusDe(api->enregistrerNote(&proprietaire, u"n1"_qs, u"x"_qs, std::nullopt, std::nullopt))
                         : refusDe(api->note(&proprietaire, u"n1"_qs, std::nullopt));
            const qint64 pointe = memoireDePointe();
            ASSERT_TRUE(refus);
            EXPECT_EQ(refus->errorDescription(), c.texte);
            // Le chiffre, lu dans la sortie du test. La borne : le plafond lu et la
            // copie d'une croissance du tampon, loin d'un corps tenu entier puis
            // décodé (plus de 400 Mio). Sous AddressSanitizer, la quarantaine
            // garde les tampons libérés : le chiffre seul.
            std::printf("[ mémoire ] corps de 100 Mo, %s : pointe %lld Mio (%+lld Mio)\n", nom.c_str(), pointe / 1024,
                        (pointe - avant) / 1024);
#ifndef __SANITIZE_ADDRESS__
            if (avant > 0 && pointe > 0) {
                EXPECT_LT((pointe - avant) * 1024, centMo * 3 / 2);
            }
#endif
        }
}

// Une minute de pannes, en accéléré : à chaque panne un mot tapé, que
// l'éditeur tente d'écrire. Une fois que tout passe, sans autre frappe, la
// doublure tient chaque mot ; aucun conflit ; l'utilisateur a lu une phrase en
// français pour toute la panne, jamais un corps reçu.
TEST_F(SousLesFautes, leTexteTapePendantLesPannesArriveEntierUneFoisQuEllesCessent) {
    relais->poser(PhaseDeFaute::passer());
    pressePapiers.poser(u"rien"_qs, std::nullopt);
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api.get()));
    NoteEditeurModele e(api.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(Tests::attendre(api->note(&proprietaire, u"n1"_qs, std::nullopt))));
    ASSERT_EQ(e.markdown(), u"debut"_qs);

    const QList<PhaseDeFaute> pannes = {
        PhaseDeFaute::retarder(1500),
        PhaseDeFaute::repondre(500, PhaseDeFaute::corps500),
        PhaseDeFaute::repondre(503, PhaseDeFaute::page503, "text/html"),
        PhaseDeFaute::couper(),
        PhaseDeFaute::tronquer(5),
        PhaseDeFaute::utf8Invalide(),
        PhaseDeFaute::mauvaisTypes(),
        PhaseDeFaute::enorme(100LL * 1000 * 1000, 200),
    };
    QString tape = u"debut"_qs;
    for (int i = 0; i < pannes.size(); ++i) {
        SCOPED_TRACE(PhaseDeFaute::nom(pannes[i].genre));
        relais->poser(pannes[i]);
        tape += u" m%1"_qs.arg(i + 1);
        e.changerMarkdown(tape);
        avancer(NoteEditeurModele::pauseAvantEcritureMs);
        ASSERT_TRUE(Tests::attendreQue(
            [&] { return e.etat() != EtatNote::modifie && e.etat() != EtatNote::enregistrement; }, 15000));
        EXPECT_EQ(e.markdown(), tape) << "le texte tapé reste dans l'éditeur";
    }
    relais->poser(PhaseDeFaute::passer());
    // Le service répond de nouveau : la reprise vient d'elle-même, sans frappe.
    for (int s = 0; s < 120 && e.etat() != EtatNote::enregistre; ++s) {
        avancer(1000);
        laisserPasser(20);
    }
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
    EXPECT_EQ(texteGarde(), sourceDeNote(u"Point"_qs, tape)) << "chaque mot tapé est gardé";
    EXPECT_EQ(e.markdown(), tape);
    EXPECT_EQ(pressePapiers.texte(), u"rien"_qs) << "aucun conflit";
    for (const QString& t : toasts) {
        EXPECT_NE(t, NoteEditeurModele::messageDeConflit);
        EXPECT_TRUE(pasBrut(t, PhaseDeFaute::page503));
        EXPECT_FALSE(t.contains(u"Internal Server Error"_qs)) << t.toStdString();
    }
    EXPECT_LE(toasts.size(), 1) << "une phrase pour toute la panne : " << toasts.join(u" | "_qs).toStdString();
    std::printf("[ messages ] %s\n", qPrintable(toasts.join(u" | "_qs)));
}
