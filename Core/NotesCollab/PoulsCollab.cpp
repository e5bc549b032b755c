/*
 * Turns presence data into what a note page shows or follows: sentences naming the other readers,
 * the target a presence key points to, and the moment when work on the title resumes. The
 * functions keep no state; only SuiviDeGestes remembers something, the last gesture in the title.
 */
#include "Core/NotesCollab/PoulsCollab.h"

#include "Core/Modeles/NotesBlocs/LiensNote.h"

BlocDeclare BlocDeclare::titre(const QString& titre) {
    return {QStringLiteral("@titre"), fnv1a(titre.trimmed())};
}

std::optional<QString> phraseDePresences(const QStringList& noms) {
    QStringList gardes;
    for (const auto& nom : noms) {
        const QString n = nom.trimmed();
        // Duplicates are dropped after trimming: "A ", "A", "B" and "C" give "Aussi ouverte sur A,
        // B et C".
        if (!n.isEmpty() && !gardes.contains(n))
            gardes.append(n);
    }
    if (gardes.isEmpty())
        return std::nullopt;
    QString liste = gardes.last();
    if (gardes.size() > 1)
        liste = gardes.mid(0, gardes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" et ") + liste;
    return QStringLiteral("Aussi ouverte sur ") + liste;
}

std::optional<QString> phraseDeLaBarre(const std::optional<QString>& serveur, const QList<PresenceDeNote>& presences) {
    if (serveur)
        return serveur->isEmpty() ? std::nullopt : serveur;
    QStringList noms;
    for (const auto& p : presences)
        noms.append(p.libelle);
    return phraseDePresences(noms);
}

std::optional<CibleDePresence> cibleDePresence(const std::optional<QString>& cle) {
    if (!cle || cle->isEmpty())
        return std::nullopt;
    if (*cle == QLatin1String("@titre"))
        return CibleDePresence{CibleDePresence::Cas::titre, {}};
    if (*cle == QLatin1String("@synthese"))
        return CibleDePresence{CibleDePresence::Cas::synthese, {}};
    // Any other key must look like a block id: "abc123" passes, while "abc12" is too short and
    // "ABC123" is refused, as case is not folded.
    if (cle->size() < 6 || cle->size() > 16)
        return std::nullopt;
    for (QChar c : *cle)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return std::nullopt;
    return CibleDePresence{CibleDePresence::Cas::bloc, *cle};
}

void SuiviDeGestes::noterTitre(const QDateTime& quand) {
    // Des millisecondes entières : QDateTime n'en porte pas de fraction.
    const qint64 ms = quand.toMSecsSinceEpoch();
    // The first gesture counts as a resumption, and so does a clock that went backwards. After a
    // gesture at 0, one at 59999 is recent and one at 60000 calls surReprise.
    const bool recent = titre.aFaitUnGeste && titre.dernierGesteMs && ms - *titre.dernierGesteMs >= 0 &&
                        ms - *titre.dernierGesteMs < pauseMs;
    // Stored before the callback, which thus sees the new state. Each gesture restarts the pause,
    // so steady typing calls it only once.
    titre.aFaitUnGeste = true;
    titre.dernierGesteMs = ms;
    if (!recent && surReprise)
        surReprise();
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(BlocDeclare)
QUOREL_JSON_CODEC(EntreeDePouls)
QUOREL_JSON_CODEC(RefusDeReservation)
QUOREL_JSON_CODEC(ReservationDUnAutre)
QUOREL_JSON_CODEC(EtatLegerDeNote::Synthese)
QUOREL_JSON_CODEC(EtatLegerDeNote::Activite)
QUOREL_JSON_CODEC(EtatLegerDeNote::Commentaires)
QUOREL_JSON_CODEC(EtatLegerDeNote)
QUOREL_JSON_CODEC(ReponsePouls)
QUOREL_JSON_CODEC(ConflitDeBloc)
QUOREL_JSON_CODEC(ReponseOperations)
