/*
 * Decodes the comment threads of a note, with their messages, interface phrases, mentionable
 * people and mail preference, then filters and hashes them. Every decoder calls objet on the value
 * before reading any key, then fills the record field by field through lireCle, or through nonVide
 * for some texts. The filters work on the fils list as decoded and return copies, so changing
 * their result leaves the view as it was. The hashes nest in the same way as the data: a thread
 * covers its messages, and a message its mentions.
 */
#include "Core/Modeles/NotesCollab/CommentairesVue.h"

#include "Core/Modeles/NotesCollab/LectureDesVues.h"
#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

using LectureDesVues::lireCle;
using LectureDesVues::nonVide;
using LectureDesVues::objet;

namespace {

using Json::Valeur;

}  // namespace

void Json::Codec<MentionDeCommentaire>::decoder(const Valeur& v, MentionDeCommentaire& x) {
    objet(v);
    lireCle(v, "cle", x.cle);
    lireCle(v, "nom", x.nom);
}

// The rights to edit and delete are read for each message, independently of those of the thread
// that holds it.
void Json::Codec<MessageDeCommentaire>::decoder(const Valeur& v, MessageDeCommentaire& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "auteur", x.auteur);
    lireCle(v, "texte", x.texte);
    lireCle(v, "supprime", x.supprime);
    lireCle(v, "modifie", x.modifie);
    lireCle(v, "date", x.date);
    lireCle(v, "mentions", x.mentions);
    lireCle(v, "nonLu", x.nonLu);
    lireCle(v, "peutModifier", x.peutModifier);
    lireCle(v, "peutSupprimer", x.peutSupprimer);
}

void Json::Codec<FilDeCommentaires>::decoder(const Valeur& v, FilDeCommentaires& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "bloc", x.bloc);
    // The last argument is the fallback: a thread that gives no ancre is anchored to the note as a
    // whole.
    lireCle(v, "ancre", x.ancre, QStringLiteral("note"));
    // extrait and resoluPhrase go through nonVide, unlike the other texts of the thread, which are
    // read with lireCle.
    nonVide(v, "extrait", x.extrait);
    // resolu alone decides which of the two lists below a thread falls into; resoluPhrase plays no
    // part in it.
    lireCle(v, "resolu", x.resolu);
    nonVide(v, "resoluPhrase", x.resoluPhrase);
    lireCle(v, "cree", x.cree);
    lireCle(v, "messages", x.messages);
    lireCle(v, "peutResoudre", x.peutResoudre);
    lireCle(v, "peutRepondre", x.peutRepondre);
}

void Json::Codec<PhrasesDeCommentaires>::decoder(const Valeur& v, PhrasesDeCommentaires& x) {
    objet(v);
    lireCle(v, "titre", x.titre);
    lireCle(v, "vide", x.vide);
    lireCle(v, "blocSupprime", x.blocSupprime);
    lireCle(v, "noteEntiere", x.noteEntiere);
    lireCle(v, "supprime", x.supprime);
    lireCle(v, "modifie", x.modifie);
    lireCle(v, "resolus", x.resolus);
    lireCle(v, "resoudre", x.resoudre);
    lireCle(v, "rouvrir", x.rouvrir);
    lireCle(v, "commenter", x.commenter);
    lireCle(v, "repondre", x.repondre);
    // The one phrase here that is read with nonVide instead of lireCle.
    nonVide(v, "lectureSeule", x.lectureSeule);
    lireCle(v, "blocSansIdentifiant", x.blocSansIdentifiant);
}

void Json::Codec<CommentairesVue>::decoder(const Valeur& v, CommentairesVue& x) {
    objet(v);
    lireCle(v, "fils", x.fils);
    lireCle(v, "compteurs", x.compteurs);
    // The totals are read from their own keys and not counted from fils, so code that changes fils
    // has to update them itself.
    lireCle(v, "ouverts", x.ouverts);
    lireCle(v, "nonLus", x.nonLus);
    lireCle(v, "peutCommenter", x.peutCommenter);
    // Falls back to true, whereas peutCommenter above is read without an explicit fallback.
    lireCle(v, "emails", x.emails, true);
    lireCle(v, "phrases", x.phrases);
}

void Json::Codec<PreferencesDeNotes>::decoder(const Valeur& v, PreferencesDeNotes& x) {
    objet(v);
    // Uses the same fallback as emails in CommentairesVue, so both give the same answer when the
    // key is missing.
    lireCle(v, "emailsDeCommentaires", x.emailsDeCommentaires, true);
    lireCle(v, "libelle", x.libelle);
    lireCle(v, "description", x.description);
}

void Json::Codec<PersonneMentionnable>::decoder(const Valeur& v, PersonneMentionnable& x) {
    objet(v);
    lireCle(v, "cle", x.cle);
    lireCle(v, "nom", x.nom);
    lireCle(v, "initiales", x.initiales);
    lireCle(v, "couleur", x.couleur);
    nonVide(v, "image", x.image);
}

void Json::Codec<PersonnesMentionnables>::decoder(const Valeur& v, PersonnesMentionnables& x) {
    objet(v);
    lireCle(v, "personnes", x.personnes);
}

// Together with resolusServis this splits fils in two: each thread lands in exactly one of the
// lists, and both keep the order of fils.
QList<FilDeCommentaires> CommentairesVue::ouvertsServis() const {
    QList<FilDeCommentaires> r;
    for (const auto& f : fils)
        if (!f.resolu)
            r << f;
    return r;
}

QList<FilDeCommentaires> CommentairesVue::resolusServis() const {
    QList<FilDeCommentaires> r;
    for (const auto& f : fils)
        if (f.resolu)
            r << f;
    return r;
}

// Open and resolved threads are both returned, in the order of fils. The comparison is exact, so
// an empty bloc selects the threads whose own bloc is empty.
QList<FilDeCommentaires> CommentairesVue::filsDu(const QString& bloc) const {
    QList<FilDeCommentaires> r;
    for (const auto& f : fils)
        if (f.bloc == bloc)
            r << f;
    return r;
}

// For this and the hashes below, equal values must give equal hashes, so only fields that take
// part in the comparison may be passed. Leaving one out merely adds collisions.
size_t qHash(const MentionDeCommentaire& m, size_t graine) {
    return Hachage::champs(graine, m.cle, m.nom);
}

size_t qHash(const MessageDeCommentaire& m, size_t graine) {
    return Hachage::champs(graine, m.id, m.auteur, m.texte, m.supprime, m.modifie, m.date, m.mentions, m.nonLu,
                           m.peutModifier, m.peutSupprimer);
}

// Takes in the whole list of messages, so editing or reading a single message changes the input of
// the thread's hash too, and the cost grows with the length of the thread.
size_t qHash(const FilDeCommentaires& f, size_t graine) {
    return Hachage::champs(graine, f.id, f.bloc, f.ancre, f.extrait, f.resolu, f.resoluPhrase, f.cree, f.messages,
                           f.peutResoudre, f.peutRepondre);
}

size_t qHash(const PhrasesDeCommentaires& p, size_t graine) {
    return Hachage::champs(graine, p.titre, p.vide, p.blocSupprime, p.noteEntiere, p.supprime, p.modifie, p.resolus,
                           p.resoudre, p.rouvrir, p.commenter, p.repondre, p.lectureSeule, p.blocSansIdentifiant);
}

// The display fields count along with cle, so the same person with a new image or colour is hashed
// from different input.
size_t qHash(const PersonneMentionnable& p, size_t graine) {
    return Hachage::champs(graine, p.cle, p.nom, p.initiales, p.couleur, p.image);
}
