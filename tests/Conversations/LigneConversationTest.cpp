// Les règles de la rangée d'une conversation : l'état, le pictogramme de
// l'origine, le libellé de la note, l'infobulle datée et la phrase lue.

#include "Core/Conversations/LigneConversation.h"

#include <gtest/gtest.h>

namespace {

// Builds a summary whose run status and unread mark stay unset, so a test sets just what it
// studies. The id is fixed at c1, which the "celle qu'on lit" row relies on when it passes c1 as
// the conversation being read. The date sits one hour before the moment used by the tooltip test.
ConversationSummary conversation(std::optional<QString> titre, QString origine = u"assistant"_qs,
                                 std::optional<AncreDeConversation> ancre = std::nullopt) {
    ConversationSummary c;
    c.id = u"c1"_qs;
    c.title = std::move(titre);
    c.origin = std::move(origine);
    c.updatedAt = u"2026-01-01T09:00:00Z"_qs;
    c.ancre = std::move(ancre);
    return c;
}

// Gives an anchor of type note. A test that needs another type changes the field afterwards, as
// the reunion case does.
AncreDeConversation note(QString libelle, bool accessible) {
    AncreDeConversation a;
    a.type = u"note"_qs;
    a.id = u"n1"_qs;
    a.libelle = std::move(libelle);
    a.accessible = accessible;
    return a;
}

}  // namespace

TEST(LigneConversation, pictoEtLibelleDeNote) {
    struct Cas {
        const char* nom;
        ConversationSummary c;
        Picto picto;
        std::optional<QString> libelle;
    };
    // This anchor has a label and is accessible, like the first note row. With just the type
    // differing, the last row proves that the type decides both pictogram and label.
    AncreDeConversation reunion = note(u"Point"_qs, true);
    reunion.type = u"reunion"_qs;
    // An inaccessible note and a note without a label both fall back to the generic "· Note", so
    // the real label of an inaccessible note does not show. The slack origin wins over the note
    // for the pictogram but leaves the label alone: the two results are decided separately.
    const Cas cas[] = {
        {"sans ancre", conversation(u"A"_qs), Picto::discussion, std::nullopt},
        {"note accessible", conversation(u"A"_qs, u"assistant"_qs, note(u"Point hebdo"_qs, true)), Picto::carnet,
         u"· Point hebdo"_qs},
        {"note inaccessible", conversation(u"A"_qs, u"assistant"_qs, note(u"Point hebdo"_qs, false)), Picto::carnet,
         u"· Note"_qs},
        {"note sans libellé", conversation(u"A"_qs, u"assistant"_qs, note(QString(), true)), Picto::carnet, u"· Note"_qs},
        {"messagerie d'équipe avant la note", conversation(u"A"_qs, u"slack"_qs, note(u"P"_qs, true)), Picto::diese,
         u"· P"_qs},
        {"une ancre qui n'est pas une note", conversation(u"A"_qs, u"assistant"_qs, reunion), Picto::discussion,
         std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(LigneConversation::pictoDOrigine(c.c), c.picto);
        EXPECT_EQ(LigneConversation::libelleDeNote(c.c), c.libelle);
    }
}

TEST(LigneConversation, infobulleEtPhraseLue) {
    // The present moment is passed as an argument, so the test depends on no clock.
    const QDateTime maintenant = QDateTime::fromString(u"2026-01-01T10:00:00Z"_qs, Qt::ISODate);
    const ConversationSummary sans = conversation(std::nullopt);
    const QStringList lignes = LigneConversation::infobulle(sans, maintenant).split(u'\n');
    // The assertion stops the test here if a line is absent, since the next checks index both.
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0], u"Sans titre"_qs);
    // The expected text comes from the same formatter, so this proves the position and the
    // arguments, not the wording. The check below rules out two empty strings being equal.
    EXPECT_EQ(lignes[1], Format::quandInfobulle(sans.updatedAt, maintenant));
    EXPECT_FALSE(lignes[1].isEmpty());

    ConversationSummary c = conversation(u"Budget"_qs, u"assistant"_qs, note(u"Point"_qs, true));
    c.projectId = u"p1"_qs;
    using E = Format::EtatConversation;
    // The parts come in the order title, project, note, joined by commas, and the resting state
    // adds no words.
    EXPECT_EQ(LigneConversation::libelleAccessible(c, E::repos, u"Chantier"_qs),
              u"Budget, Chantier, Née de la note « Point »"_qs);
    // Un projet inconnu ne se dit pas ; l'échec dit l'erreur servie.
    c.runStatus = RunStatus{};
    c.runStatus->state = u"failed"_qs;
    c.runStatus->error = u"Panne"_qs;
    // The state is derived here, then handed over explicitly below: the spoken sentence takes it
    // as a parameter.
    EXPECT_EQ(LigneConversation::etat(c, std::nullopt), E::echec);
    EXPECT_EQ(LigneConversation::libelleAccessible(c, E::echec, std::nullopt), u"Budget, Née de la note « Point », Panne"_qs);
}

TEST(LigneConversation, etatDansLOrdre) {
    using E = Format::EtatConversation;
    struct Cas {
        const char* nom;
        std::optional<QString> run;
        std::optional<QString> nonLue;
        std::optional<QString> lue;
        E etat;
    };
    // The first two rows carry a run state and an unread mark together, which fixes the priority:
    // running or failed beats unread. The mark's content does not matter as long as it is not
    // empty; an empty string that is present still counts as read. A finished run falls through to
    // rest.
    const Cas cas[] = {
        {"en cours avant non lue", u"running"_qs, u"x"_qs, std::nullopt, E::enCours},
        {"échec avant non lue", u"failed"_qs, u"x"_qs, std::nullopt, E::echec},
        {"non lue", std::nullopt, u"x"_qs, std::nullopt, E::nonLu},
        {"celle qu'on lit", std::nullopt, u"x"_qs, u"c1"_qs, E::repos},
        {"lue vide", std::nullopt, QString(), std::nullopt, E::repos},
        {"au repos", u"done"_qs, std::nullopt, std::nullopt, E::repos},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ConversationSummary s = conversation(u"A"_qs);
        // Without a run value the status stays absent, which is a different input from a status
        // whose state is empty.
        if (c.run) {
            s.runStatus = RunStatus{};
            s.runStatus->state = *c.run;
        }
        s.unreadAt = c.nonLue;
        EXPECT_EQ(LigneConversation::etat(s, c.lue), c.etat);
    }
}
