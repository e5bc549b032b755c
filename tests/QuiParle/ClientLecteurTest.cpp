/*
 * Drives ClientLecteur through a service held in memory and a virtual clock, so that replies,
 * deadlines and link losses happen exactly when a test asks for them. A call starts as a coroutine
 * through `lancer`, stays pending until the test answers it by method name, cuts the link or moves
 * the clock, and leaves its outcome in a shared optional. Two booleans, read through the client's
 * gates, decide whether a call may create a link. The tests then check the outcome, the requests
 * recorded by the service and its count of links.
 */
#include "Core/QuiParle/ClientLecteur.h"

#include <gtest/gtest.h>

using Lecteur::NiveauDAcces;
using Plateforme::LienLecteur;

namespace {

// Le client sur la doublure du transport et l'horloge virtuelle.
struct Banc : ::testing::Test {
    Plateforme::HorlogeVirtuelle horloge;
    std::shared_ptr<Plateforme::ServiceDeLectureEnMemoire> service =
        std::make_shared<Plateforme::ServiceDeLectureEnMemoire>();
    // The gates capture `this` and read these two flags when called, so a test can flip them after
    // the client is built.
    bool option = true;
    bool sonde = true;
    std::unique_ptr<ClientLecteur> client;

    void SetUp() override {
        Plateforme::Horloge::installer(&horloge);
        client = std::make_unique<ClientLecteur>(
            service, ClientLecteur::Portes{[this] { return option; }, [this] { return sonde; }});
    }
    void TearDown() override {
        // The client goes first, while the virtual clock is still installed; in the other order,
        // its destruction could run without the clock it was built on.
        client.reset();
        Plateforme::Horloge::installer(nullptr);
    }

    // Lance une tâche et garde son résultat quand elle finit.
    template <typename T>
    std::shared_ptr<std::optional<T>> lancer(QCoro::Task<T> tache) {
        // The outer optional says whether the task has finished, the inner one whether it brought
        // a value: `r->has_value()` with `**r == std::nullopt` means finished without an answer.
        // Shared ownership lets the coroutine write here even if the test has dropped its copy.
        auto resultat = std::make_shared<std::optional<T>>();
        // The lambda captures nothing and takes its arguments by value, so they live in the
        // coroutine frame and outlast the temporary lambda. A QCoro task starts at once and runs
        // to its first suspension; discarding the returned task does not cancel it.
        [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> r) -> QCoro::Task<> { *r = co_await std::move(t); }(
                                                                      std::move(tache), resultat);
        return resultat;
    }
};

LienLecteur::Reponse json(const char* texte) {
    return {QByteArray(texte), false};
}

}  // namespace

TEST_F(Banc, uneReponseApresUneSecondeEtDemieEstPerdue) {
    auto r = lancer(client->observer(0.5));
    // The deadline falls at exactly 1500 ms: still pending at 1499, given up one millisecond
    // later.
    horloge.avancer(1499);
    EXPECT_FALSE(r->has_value());
    horloge.avancer(1);
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, std::nullopt);
    // The service still accepts the late reply, but the finished result must not change, and a
    // missed deadline does not count as a cut.
    EXPECT_TRUE(service->repondre("observer", json(R"({"regime":"galerie","presents":[]})")));
    EXPECT_EQ(**r, std::nullopt);
    EXPECT_FALSE(client->prendreLaCoupure());
}

TEST_F(Banc, uneReponseATempsEstLue) {
    auto r = lancer(client->observer(0.5));
    horloge.avancer(1400);
    service->repondre(
        "observer",
        json(R"({"application":"zoom","regime":"galerie","presents":[{"nom":"Alice","parle":true,"soi":false}]})"));
    ASSERT_TRUE(r->has_value() && r->value().has_value());
    EXPECT_EQ((**r)->application, Lecteur::Texte("zoom"));
    EXPECT_EQ(horloge.enAttente(), 0);  // l'échéance est annulée
}

TEST_F(Banc, desDonneesVidesOuIllisiblesNeSontPasUneReponse) {
    // Empty bytes, truncated JSON and a string where a boolean is expected each finish the task at
    // once with no value, without waiting for the deadline.
    for (const char* d : {"", "{", R"({"autorise":"oui"})"}) {
        auto r = lancer(client->autorisation());
        service->repondre("autorisation", json(d));
        ASSERT_TRUE(r->has_value()) << d;
        EXPECT_EQ(**r, std::nullopt) << d;
    }
    auto r = lancer(client->autorisation());
    service->repondre("autorisation", json(R"({"autorise":true})"));
    EXPECT_EQ(**r, std::optional<bool>(true));
}

TEST_F(Banc, unServiceQuiQuitteEnPleinAppelLeveLaCoupureUneFois) {
    client->baisserLaCoupure();
    auto r = lancer(client->ouvrir({2, {"us.zoom.xos"}, std::nullopt, "beta", std::nullopt}));
    // The second field set to true means that the service quit during the call; false, further
    // down, is a plain absence of reply.
    service->repondre("ouvrir", {std::nullopt, true});
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, std::nullopt);
    // Taking the cut also clears it, hence true and then false.
    EXPECT_TRUE(client->prendreLaCoupure());
    EXPECT_FALSE(client->prendreLaCoupure());
    // Sans réponse mais sans départ du service : pas de coupure.
    auto s = lancer(client->ouvrir({2, {"us.zoom.xos"}, std::nullopt, "beta", std::nullopt}));
    service->repondre("ouvrir", {std::nullopt, false});
    EXPECT_FALSE(client->prendreLaCoupure());
}

TEST_F(Banc, porteFermeeNiLienNiDemande) {
    option = false;
    auto r = lancer(client->autorisation());
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, std::nullopt);
    EXPECT_EQ(service->liensCrees(), 0);
    bool appelee = false;
    // With no link open, the callback is not called at all, not even with an empty value.
    client->prendreLesReleves([&](std::optional<QByteArray>) { appelee = true; });
    client->fermer();
    EXPECT_TRUE(service->appels().isEmpty());
    EXPECT_FALSE(appelee);
}

TEST_F(Banc, lesDemandesPartentAvecLeursArguments) {
    lancer(client->observer(0.5));
    lancer(client->observer(0.0025));
    lancer(client->ouvrir({2, {"a"}, Lecteur::Octets{"xy"}, "mesure", std::nullopt}));
    const auto a = service->appels();
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0].arguments, QVariantList{qint64(500)});
    // 0.0025 s is 2.5 ms and is sent as 3, not truncated to 2.
    EXPECT_EQ(a[1].arguments, QVariantList{qint64(3)});
    // The comparison is on bytes, so key order matters. The rules travel in base64 ("xy" gives
    // "eHk=") and the absent last field leaves no key.
    EXPECT_EQ(a[2].arguments.value(0).toByteArray(),
              QByteArray(R"({"protocole":2,"applications":["a"],"regles":"eHk=","niveau":"mesure"})"));
    EXPECT_EQ(service->liensCrees(), 1);  // un seul lien pour tout
}

TEST_F(Banc, couperRendLesDemandesEnVolEtOuvreUnNouveauLienEnsuite) {
    auto r = lancer(client->autorisation());
    // Cutting finishes the pending call with no value straight away, and a cut asked for by the
    // client itself does not raise the flag.
    client->couper();
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, std::nullopt);
    EXPECT_EQ(service->liensOuverts(), 0);
    EXPECT_FALSE(client->prendreLaCoupure());
    lancer(client->autorisation());
    EXPECT_EQ(service->liensCrees(), 2);
    EXPECT_EQ(service->appels().last().lien, 2);
}

TEST_F(Banc, lesRelevesPassentParLeLienOuvertSansPorteNiEcheance) {
    lancer(client->autorisation());
    // The link is already open, so closing the gate now must not stop the readings; the 5000 ms
    // below go well past the 1500 ms that end an `observer` call.
    option = false;
    std::optional<std::optional<QByteArray>> recus;
    client->prendreLesReleves([&](std::optional<QByteArray> d) { recus = d; });
    horloge.avancer(5000);
    EXPECT_FALSE(recus);
    service->repondre("prendreLesReleves", json(R"({"releves":[]})"));
    ASSERT_TRUE(recus);
    EXPECT_EQ(*recus, QByteArray(R"({"releves":[]})"));
}

TEST_F(Banc, retirerLaSonde) {
    // Au niveau mesure, rien ne part.
    auto m = lancer(client->retirerLaSonde(NiveauDAcces::mesure));
    EXPECT_EQ(**m, false);
    EXPECT_EQ(service->liensCrees(), 0);
    // Sans sonde possible, pas de lien.
    sonde = false;
    auto b = lancer(client->retirerLaSonde(NiveauDAcces::beta));
    EXPECT_EQ(**b, false);
    EXPECT_EQ(service->liensCrees(), 0);
    // Acceptée au niveau aucun, l'option coupée : fermer, puis plus de lien.
    sonde = true;
    option = false;
    // The option is off, yet the request leaves: withdrawal does not depend on that gate. The
    // application list is empty and the rules are omitted.
    auto a = lancer(client->retirerLaSonde(NiveauDAcces::aucun));
    ASSERT_EQ(service->appels().size(), 1);
    EXPECT_EQ(service->appels()[0].arguments.value(0).toByteArray(),
              QByteArray(R"({"protocole":2,"applications":[],"niveau":"aucun"})"));
    service->repondre("ouvrir", json(R"({"autorise":true,"lisibles":[],"edition":"e"})"));
    EXPECT_EQ(**a, true);
    EXPECT_EQ(service->appels().last().methode, "fermer");
    EXPECT_EQ(service->liensOuverts(), 0);
    // Refusée, l'option active : faux, le lien reste.
    option = true;
    auto r = lancer(client->retirerLaSonde(NiveauDAcces::beta));
    service->repondre("ouvrir", json(R"({"autorise":false,"lisibles":[],"edition":"","refus":"protocole"})"));
    EXPECT_EQ(**r, false);
    EXPECT_EQ(service->liensOuverts(), 1);
}
