// Le côté appareil du lecteur d'agenda : un événement devient une réunion ou
// est écarté, ses invités lisibles, son lien de visioconférence, son instantané.

#include "Core/Agenda/Agenda.h"
#include "Plateforme/Fuseau.h"
#include "tests/commun/Attendre.h"

#include <gtest/gtest.h>

using Plateforme::EvenementDAgenda;
using Plateforme::ParticipantDAgenda;
using Plateforme::ReponseDInvite;

namespace {

// The final Z makes the time UTC, so instants don't depend on the machine's time zone. A malformed
// string would give an invalid QDateTime, not an error.
QDateTime t(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A null url leaves the participant's address at its default. The answer is "accepted" unless a
// test says otherwise.
ParticipantDAgenda personne(std::optional<QString> nom, const char* url, bool moi = false,
                            ReponseDInvite r = ReponseDInvite::acceptee) {
    ParticipantDAgenda p;
    p.nom = std::move(nom);
    if (url != nullptr)
        p.url = QUrl(QString::fromUtf8(url));
    p.estMoi = moi;
    p.reponse = r;
    return p;
}

// One hour long, with no guests, organiser, place or link: on its own it isn't kept as a meeting,
// so each test adds just what it wants to check.
EvenementDAgenda evenement(const char* titre = "Point d'équipe") {
    EvenementDAgenda e;
    e.titre = QString::fromUtf8(titre);
    e.debut = t("2027-01-05T09:00:00Z");
    e.fin = t("2027-01-05T10:00:00Z");
    e.identifiant = QStringLiteral("ev-1");
    return e;
}

// The smallest guest list that makes an event a meeting: the user and one other person.
EvenementDAgenda avecMoiEtMax() {
    auto e = evenement();
    e.participants = QList<ParticipantDAgenda>{personne("Zoé", "mailto:zoe@example.org", true),
                                               personne("Max", "mailto:max@example.org")};
    return e;
}

}  // namespace

// An event is kept if it bears a video mark or gathers the user and others. A refusal, a whole
// day, a blank title or a missing start rules it out whatever else it has.
TEST(AgendaAppareil, evenementsRetenusOuEcartes) {
    struct Cas {
        const char* nom;
        EvenementDAgenda e;
        bool retenu;
    };
    auto sansPersonne = evenement();
    auto visioDansLeLieu = evenement();
    visioDansLeLieu.lieu = QStringLiteral("Salle visio 2");
    auto refuse = avecMoiEtMax();
    (*refuse.participants)[0].reponse = ReponseDInvite::refusee;
    // The user is also the organiser here, which shows that the refusal outweighs it.
    refuse.organisateur = personne("Zoé", "mailto:zoe@example.org", true);
    auto sansMoi = evenement();
    sansMoi.participants =
        QList<ParticipantDAgenda>{personne("Max", "mailto:max@example.org"), personne("Léa", "mailto:lea@example.org")};
    sansMoi.organisateur = personne("Max", "mailto:max@example.org");
    // Differs from sansMoi by its organiser alone, so that is what turns the result from dropped
    // to kept.
    auto organiseParMoi = sansMoi;
    organiseParMoi.organisateur = personne("Zoé", "mailto:zoe@example.org", true);
    auto journee = avecMoiEtMax();
    journee.toutLaJournee = true;
    // Even a valid video link doesn't save an event that lasts all day.
    journee.lieu = QStringLiteral("https://meet.google.com/abc");
    auto blanc = avecMoiEtMax();
    blanc.titre = QStringLiteral("  \n ");
    auto sansDebut = avecMoiEtMax();
    sansDebut.debut.reset();
    const Cas cas[] = {
        {"ni invités ni marque", sansPersonne, false},
        {"« visio » dans le lieu", visioDansLeLieu, true},
        {"moi et un autre", avecMoiEtMax(), true},
        {"moi, refusant", refuse, false},
        {"ni moi ni organisé par moi", sansMoi, false},
        {"organisé par moi", organiseParMoi, true},
        {"toute la journée", journee, false},
        {"titre blanc", blanc, false},
        {"sans début", sansDebut, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Agenda::depuisEventKit(c.e).has_value(), c.retenu) << c.nom;

    // The word "visio" in the place is enough to keep the event, but it yields no link to join.
    const auto r = Agenda::depuisEventKit(visioDansLeLieu);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lienVisio, std::nullopt) << "une marque sans lien";
}

TEST(AgendaAppareil, reunionConstruite) {
    // Pins the time zone, because the request writes its times in local time and would otherwise
    // vary with the machine.
    Plateforme::FuseauFixe paris{"Europe/Paris"};
    Plateforme::Fuseau::installer(&paris);
    auto e = avecMoiEtMax();
    e.titre = QStringLiteral("  Budget 2027 \n");
    e.fin.reset();
    e.lieu = QStringLiteral("Salle 3");
    // The link is found in the middle of the text, with its scheme in capitals, and stops before
    // the closing bracket.
    e.notes = QStringLiteral("Rejoindre : HTTPS://zoom.us/j/123?pwd=x) merci");
    // Written with other capitals than the guest's address, to check that the two are matched
    // without regard to case.
    e.organisateur = personne("Zoé", "mailto:Zoe@Example.org", true);
    (*e.participants)[0].url = QUrl("mailto:zoe@example.org");
    // No name, an accented letter encoded in the address, and an answer that has no counterpart in
    // the request, where it is left empty.
    e.participants->append(personne(std::nullopt, "mailto:l%C3%A9a@example.org", false, ReponseDInvite::autre));
    const auto r = Agenda::depuisEventKit(e);
    // Removed before the first ASSERT, which could leave the test early and keep a pointer to a
    // destroyed local.
    Plateforme::Fuseau::installer(nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->titre, QStringLiteral("Budget 2027"));
    EXPECT_EQ(r->identifiant, QStringLiteral("ev-1#") + QString::number(t("2027-01-05T09:00:00Z").toSecsSinceEpoch()));
    EXPECT_EQ(r->fin, r->debut) << "sans fin, elle finit à son début";
    // Le texte absolu de l'adresse : encodé.
    EXPECT_EQ(r->invites, (QStringList{"Zoé", "Max", "l%C3%A9a"}));
    EXPECT_EQ(r->lienVisio, QUrl("HTTPS://zoom.us/j/123?pwd=x"));
    // Both optionals are checked before the lines below dereference them.
    ASSERT_TRUE(r->demande && r->demande->evenement);
    EXPECT_EQ(r->demande->source, QStringLiteral("appareil"));
    EXPECT_EQ(r->demande->id, std::nullopt);
    const auto& p = *r->demande->evenement;
    EXPECT_EQ(p.id, r->identifiant);
    EXPECT_EQ(p.titre, QStringLiteral("Budget 2027"));
    // 09:00 UTC is 10:00 in Paris in January, and the offset is written out.
    EXPECT_EQ(p.debut, QStringLiteral("2027-01-05T10:00:00+01:00"));
    EXPECT_EQ(p.fin, p.debut);
    EXPECT_EQ(p.lieu, QStringLiteral("Salle 3"));
    // The notes go out whole, link included.
    EXPECT_EQ(p.description, e.notes);
    ASSERT_EQ(p.participants.size(), 3);
    EXPECT_TRUE(p.participants[0].organisateur) << "même adresse que l'organisateur, sans casse";
    EXPECT_TRUE(p.participants[0].soi);
    EXPECT_EQ(p.participants[0].reponse, QStringLiteral("accepted"));
    EXPECT_FALSE(p.participants[1].organisateur);
    // Decoded here, whereas the readable name of the same guest keeps its "%C3%A9".
    EXPECT_EQ(p.participants[2].email, QStringLiteral("léa@example.org"));
    EXPECT_EQ(p.participants[2].reponse, std::nullopt);
    EXPECT_EQ(p.participants[2].nom, std::nullopt);
    ASSERT_TRUE(p.organisateur);
    EXPECT_TRUE(p.organisateur->organisateur);
    // Case is ignored for matching only; the address goes out as it was written.
    EXPECT_EQ(p.organisateur->email, QStringLiteral("Zoe@Example.org"));
}

TEST(AgendaAppareil, identifiantsDOccurrence) {
    auto e = evenement();
    const auto a = t("2027-01-05T09:00:00Z"), b = t("2027-01-06T09:00:00Z");
    // Repeats of one event share its identifier, so the start in seconds is added to tell them
    // apart.
    EXPECT_NE(Agenda::identifiantOccurrence(e, a), Agenda::identifiantOccurrence(e, b));
    e.identifiant.reset();
    e.titre.reset();
    // With no identifier the title takes its place, and with no title either, a fixed word does.
    EXPECT_EQ(Agenda::identifiantOccurrence(e, a),
              QStringLiteral("sans-titre#") + QString::number(a.toSecsSinceEpoch()));
    e.titre = QStringLiteral("Revue");
    // An identifier that is present but empty counts as missing, so the title is used.
    e.identifiant = QString();
    EXPECT_EQ(Agenda::identifiantOccurrence(e, a), QStringLiteral("Revue#") + QString::number(a.toSecsSinceEpoch()));
}

TEST(AgendaAppareil, liensDeVisio) {
    struct Cas {
        const char* nom;
        std::optional<QString> url, lieu, notes;
        std::optional<QUrl> attendu;
    };
    // The event's address is searched first, then the place, then the notes, and an unsuitable
    // link only moves the search on. A subdomain of a known host is accepted, and the closing
    // quote or angle bracket around a link is left out. Plain http and unknown hosts give nothing.
    const Cas cas[] = {
        {"l'adresse d'abord", "https://meet.google.com/aaa-bbbb-ccc", "https://zoom.us/j/1", std::nullopt,
         QUrl("https://meet.google.com/aaa-bbbb-ccc")},
        {"une adresse qui ne convient pas n'arrête pas la recherche", "https://intranet.example.org/x",
         "Lien : https://acme.zoom.us/j/42\"", std::nullopt, QUrl("https://acme.zoom.us/j/42")},
        {"dans les notes, en capitales", std::nullopt, std::nullopt, "voir <HTTPS://TEAMS.MICROSOFT.COM/l/meetup/1>",
         QUrl("HTTPS://TEAMS.MICROSOFT.COM/l/meetup/1")},
        {"http n'est pas un lien", std::nullopt, "http://zoom.us/j/1", std::nullopt, std::nullopt},
        {"hôte inconnu", std::nullopt, "https://visio.example.org/1", std::nullopt, std::nullopt},
        {"jitsi public", std::nullopt, "https://meet.jit.si/Equipe", std::nullopt, QUrl("https://meet.jit.si/Equipe")},
    };
    for (const auto& c : cas) {
        auto e = evenement();
        if (c.url)
            e.url = QUrl(*c.url);
        e.lieu = c.lieu;
        e.notes = c.notes;
        EXPECT_EQ(Agenda::lienDeVisio(e), c.attendu) << c.nom;
    }
    // Surrounding white space is dropped before the scheme is checked.
    EXPECT_EQ(Agenda::lienHttps(QStringLiteral(" \n https://zoom.us/j/9 \n")), QUrl("https://zoom.us/j/9"));
    EXPECT_EQ(Agenda::lienHttps(QStringLiteral("http://zoom.us/j/9")), std::nullopt);
    EXPECT_EQ(Agenda::lienHttps(std::nullopt), std::nullopt);
}

TEST(AgendaAppareil, nomsLisibles) {
    // A name that is itself an address isn't shown. The part before the @ is taken from the url,
    // hence "zoe.martin" and not "zoe".
    EXPECT_EQ(Agenda::lisible(personne("zoe@example.org", "mailto:zoe.martin@example.org")),
              QStringLiteral("zoe.martin"));
    EXPECT_EQ(Agenda::lisible(personne(std::nullopt, "mailto:")), QString());
    EXPECT_EQ(Agenda::lisible(personne(" Max ", "mailto:max@example.org")), QStringLiteral("Max"));
    auto e = evenement();
    // The first guest has no readable name and is skipped; the two Max have different addresses
    // but appear once, since duplicates are judged by name.
    e.participants = QList<ParticipantDAgenda>{personne(std::nullopt, "mailto:"), personne("Max", nullptr),
                                               personne("Max", "mailto:autre@example.org")};
    EXPECT_EQ(Agenda::nomsDesParticipants(e), QStringList{"Max"});
    // Only a mailto url gives an address.
    EXPECT_EQ(Agenda::adresse(personne("x", "https://example.org")), std::nullopt);
}

TEST(AgendaAppareil, laPlusProcheEtRecherche) {
    const QDateTime maintenant = t("2027-01-05T09:00:00Z");
    QList<EvenementDAgenda> liste;
    // Starts at +10, -4 and +4 minutes, out of order on purpose. b and c are equally far from now,
    // and b stays chosen because it comes first in the list.
    for (const auto& [id, minutes] : {std::pair{"a", 10}, {"b", -4}, {"c", 4}}) {
        auto e = avecMoiEtMax();
        e.identifiant = QString::fromLatin1(id);
        e.titre = QStringLiteral("Réunion ") + QString::fromLatin1(id).toUpper();
        e.debut = maintenant.addSecs(minutes * 60);
        liste << e;
    }
    const auto r = Agenda::choisir(liste, maintenant);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->identifiant.startsWith("b#")) << "la troisième n'est pas strictement plus proche";
    EXPECT_FALSE(Agenda::choisir({}, maintenant));

    Plateforme::MagasinDAgendaEnMemoire magasin;
    magasin.liste = liste;
    Plateforme::MagasinDAgenda::installer(&magasin);
    const auto toutes =
        Tests::attendre(Agenda::reunionsDeLAppareil(maintenant.addSecs(-3600), maintenant.addSecs(3600), std::nullopt));
    ASSERT_EQ(toutes.size(), 3);
    // Sorted by start, unlike the list put in the store: b, c, then a.
    EXPECT_TRUE(toutes[0].identifiant.startsWith("b#"));
    EXPECT_TRUE(toutes[2].identifiant.startsWith("a#"));
    // The search text is trimmed and compared without regard to case, accented letters included,
    // so "RÉUNION C" finds "Réunion C".
    const auto c = Tests::attendre(Agenda::reunionsDeLAppareil(maintenant.addSecs(-3600), maintenant.addSecs(3600),
                                                               QStringLiteral("  RÉUNION C ")));
    ASSERT_EQ(c.size(), 1);
    // The store is asked for exactly the window given, with no margin added.
    EXPECT_EQ(magasin.fenetresLues.back(), std::pair(maintenant.addSecs(-3600), maintenant.addSecs(3600)));
    // Access is missing and will be denied when asked for; the result is then an empty list.
    magasin.acces = false;
    magasin.accorderALaDemande = false;
    EXPECT_TRUE(
        Tests::attendre(Agenda::reunionsDeLAppareil(maintenant, maintenant.addSecs(60), std::nullopt)).isEmpty());
    // The store is a local of this test, so the installed pointer must not outlive it.
    Plateforme::MagasinDAgenda::installer(nullptr);
}
