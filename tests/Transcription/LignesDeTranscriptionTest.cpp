// Les lignes et le titre des panneaux de transcription servie.

#include "Core/Transcription/LignesDeTranscription.h"

#include <gtest/gtest.h>

namespace {

TourServi tour(const char* texte) {
    TourServi t;
    t.texte = QString::fromUtf8(texte);
    return t;
}

// Separator positions count from the start of the whole transcription, not of the page: with
// depuis at 50, the turns "b" and "c" hold positions 50 and 51.
TranscriptionServie page(qint64 depuis, std::vector<const char*> tours,
                         std::vector<std::pair<qint64, const char*>> seps) {
    TranscriptionServie p;
    p.depuis = depuis;
    for (auto t : tours)
        p.tours.append(tour(t));
    for (auto [avant, libelle] : seps)
        p.separateurs.append({avant, QString::fromUtf8(libelle)});
    p.total = p.tours.size();
    return p;
}

// Les lignes en texte : "@libellé" pour un repère, le texte pour une bulle.
std::vector<std::string> lire(const std::vector<LigneDeTranscription>& lignes) {
    std::vector<std::string> x;
    for (const auto& l : lignes)
        x.push_back(l.cas == LigneDeTranscription::Cas::horodatage ? "@" + l.libelle.toStdString()
                                                                   : l.tour.texte.toStdString());
    return x;
}

// Keeps every turn, so the tests using it check placement alone.
const auto tout = [](const TourServi&) { return true; };

TEST(LignesDeTranscription, lesReperesPrecedentLeurTourDansLOrdreServi) {
    // The markers come out of order on purpose. The two at position 1 must keep their served
    // order, and position 7, past the last turn (2), must yield no line.
    const auto p = page(0, {"a", "b", "c"}, {{1, "10:02"}, {0, "10:00"}, {1, "10:03"}, {7, "perdu"}});
    EXPECT_EQ(lire(lignesDeTranscription({p}, tout)),
              (std::vector<std::string>{"@10:00", "a", "@10:02", "@10:03", "b", "c"}));
    // lire() reduces a line to its text, so one bubble is also compared whole; index 0 is the
    // "@10:00" marker.
    EXPECT_EQ(lignesDeTranscription({p}, tout)[1], LigneDeTranscription::bulle(p.tours[0]));
}

TEST(LignesDeTranscription, unTourRefuseEmporteSesReperesSansDecalerLesPositions) {
    // Positions refer to the turns before filtering: "trois" stays at 2 and keeps "10:05".
    // Renumbering after the refusal would put it at 1 and give it "10:02".
    const auto p = page(0, {"un", "deux", "trois"}, {{1, "10:02"}, {2, "10:05"}});
    const auto sansDeux = [](const TourServi& t) { return t.texte != u"deux"; };
    EXPECT_EQ(lire(lignesDeTranscription({p}, sansDeux)), (std::vector<std::string>{"un", "@10:05", "trois"}));
}

TEST(LignesDeTranscription, uneSecondePageCompteDepuisSonDebut) {
    // Position 50 lies outside this one-turn page, so "ailleurs" must not appear, even though the
    // next page has a turn there.
    const auto p1 = page(0, {"a"}, {{0, "9:00"}, {50, "ailleurs"}});
    const auto p2 = page(50, {"b", "c"}, {{50, "10:00"}, {51, "10:01"}});
    EXPECT_EQ(lire(lignesDeTranscription({p1, p2}, tout)),
              (std::vector<std::string>{"@9:00", "a", "@10:00", "b", "@10:01", "c"}));
}

TEST(LignesDeTranscription, sansPagesNiToursAucuneLigne) {
    EXPECT_TRUE(lignesDeTranscription({}, tout).empty());
    // A marker shows only with a turn to precede, so position 0 of an empty page gives nothing.
    EXPECT_TRUE(lignesDeTranscription({page(0, {}, {{0, "10:00"}}), page(5, {}, {})}, tout).empty());
}

TEST(LignesDeTranscription, leTitreCompteLesIntervenants) {
    // Zero and negative counts both fall back to the bare title; only 1 takes the singular.
    const std::pair<qint64, QString> cas[] = {{-3, QStringLiteral("Transcription")},
                                              {0, QStringLiteral("Transcription")},
                                              {1, QStringLiteral("Transcription · 1 intervenant")},
                                              {2, QStringLiteral("Transcription · 2 intervenants")},
                                              {12, QStringLiteral("Transcription · 12 intervenants")}};
    for (const auto& [n, titre] : cas)
        EXPECT_EQ(titreDeTranscription(n), titre) << n;
}

}  // namespace
