/*
 * Decodes the collaboration data attached to a note, converts its writing mode to and from text,
 * and hashes the access and comment records. The decoders that are written out by hand apply rules
 * that span several keys or replace empty text with an absent value; the plain records use the
 * codecs generated at the end. The hashes are built from one another, so that of AccesDeNote takes
 * in those of its project and rights.
 */
#include "Core/Modeles/NotesCollab/AccesDeNote.h"

#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QHashFunctions>

void Json::Codec<FichierJoint>::decoder(const Valeur& v, FichierJoint& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "url", x.url);
    LectureStricte::ouDefaut(v, "nom", x.nom);
    LectureStricte::ouDefaut(v, "libelle", x.libelle);
    LectureStricte::optionnel(v, "mention", x.mention);
    if (x.mention && x.mention->isEmpty())
        x.mention.reset();
}

QString texteDuMode(ModeDeNote mode) {
    switch (mode) {
        case ModeDeNote::ecriture:
            return QStringLiteral("ecriture");
        case ModeDeNote::commentaire:
            return QStringLiteral("commentaire");
        case ModeDeNote::lecture:
            // lecture shares the return after the switch, which also gives a result for a value
            // outside the enumerators.
            break;
    }
    return QStringLiteral("lecture");
}

ModeDeNote modeDuTexte(const QString& texte) {
    if (texte == QLatin1String("ecriture"))
        return ModeDeNote::ecriture;
    if (texte == QLatin1String("commentaire"))
        return ModeDeNote::commentaire;
    return ModeDeNote::lecture;
}

ModeDeNote modeAnnonceALaPage(ModeDeNote role, bool lectureSeuleLocale) {
    if (role == ModeDeNote::ecriture && lectureSeuleLocale)
        return ModeDeNote::lecture;
    return role;
}

size_t qHash(const DroitsDAcces& d, size_t graine) {
    // Each flag gets its own bit, the first listed ending up highest: with 15 flags, ecrire is bit
    // 14 and exporter bit 0, so those two alone give 16385. Different sets of rights thus give
    // different bits, as long as a new right is added here too and the list stays within the width
    // of uint.
    const bool drapeaux[] = {d.ecrire,         d.commenter, d.partager,         d.ranger,    d.supprimer,
                             d.proprietes,     d.synthese,  d.transcription,    d.reunion,   d.assistant,
                             d.assistantEcrit, d.versions,  d.activiteExtraits, d.dupliquer, d.exporter};
    uint bits = 0;
    for (bool b : drapeaux)
        bits = (bits << 1) | (b ? 1u : 0u);
    return ::qHash(bits, graine);
}

size_t qHash(const ProjetDAcces& p, size_t graine) {
    return qHashMulti(graine, p.id, p.nom);
}

size_t qHash(const AccesDeNote& a, size_t graine) {
    // An absent owner or project counts as 0 and an absent banner as empty text; a collision this
    // causes is harmless, since operator== still tells the values apart.
    return qHashMulti(graine, a.role, a.via, a.proprietaire ? qHash(*a.proprietaire) : 0, a.externe,
                      a.projet ? qHash(*a.projet) : 0, a.droits, texteDuMode(a.mode), a.bandeau.value_or(QString()));
}

void Json::Codec<AccesDeNote>::decoder(const Valeur& v, AccesDeNote& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "role", x.role, QStringLiteral("lecture"));
    LectureStricte::ouDefaut(v, "via", x.via, QStringLiteral("personne"));
    LectureStricte::optionnel(v, "proprietaire", x.proprietaire);
    LectureStricte::ouDefaut(v, "externe", x.externe);
    // x may already hold a project, so it is cleared first; reading into a local keeps a half-read
    // project out of x.
    x.projet.reset();
    ProjetDAcces projet;
    if (LectureTolerante::lire(v, "projet", projet))
        x.projet = projet;
    LectureStricte::ouDefaut(v, "droits", x.droits);
    std::optional<QString> mode;
    LectureStricte::optionnel(v, "mode", mode);
    // Needs droits, so it has to come after they are read. The right to write counts only when
    // mode is absent: with ecrire true, no mode gives ecriture, but an unknown text gives lecture.
    x.mode = mode ? modeDuTexte(*mode) : (x.droits.ecrire ? ModeDeNote::ecriture : ModeDeNote::lecture);
    LectureStricte::optionnel(v, "bandeau", x.bandeau);
    if (x.bandeau && x.bandeau->isEmpty())
        x.bandeau.reset();
}

QString AccesDeNote::phraseDeSortie() const {
    // A name made only of spaces is treated like a missing owner, so the sentence still has a
    // subject.
    QString nom = proprietaire ? proprietaire->nom.trimmed() : QString();
    if (nom.isEmpty())
        nom = QStringLiteral("la personne qui l'a partagée");
    return QStringLiteral("Elle disparaîtra de « Partagées avec moi ». Pour y revenir, ") + nom +
           QStringLiteral(" devra vous en redonner l'accès.");
}

size_t qHash(const CommentairesDeNote& c, size_t graine) {
    size_t h = qHashMulti(graine, c.ouverts, c.nonLus);
    // QMap iterates in key order, so equal maps feed the hash in the same sequence however they
    // were filled.
    for (auto it = c.compteurs.cbegin(); it != c.compteurs.cend(); ++it)
        h = qHashMulti(h, it.key(), it.value());
    return h;
}

bool estPartageeParMoi(const ResumeNote& note) {
    // An absent partagee counts as false.
    return note.partagee.value_or(false) && !note.partage;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(DroitsDAcces)
QUOREL_JSON_CODEC(ProjetDAcces)
QUOREL_JSON_CODEC(CommentairesDeNote)
QUOREL_JSON_CODEC(ProjetDeNote)
