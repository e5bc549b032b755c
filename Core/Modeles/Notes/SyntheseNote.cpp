/*
 * Hashes the synthesis records and picks the button texts. Both label functions test the state
 * before anything else, so a synthesis being written hides whatever action is proposed.
 */
#include "Core/Modeles/Notes/SyntheseNote.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const EmpreinteSynthese& e, size_t graine) {
    return Hachage::champs(graine, e.mode, e.transcriptionChars, e.sessions);
}
size_t qHash(const SyntheseNote& s, size_t graine) {
    size_t h = Hachage::champs(graine, s.texte, s.etat, s.erreur, s.modele);
    // The nested hash starts from h, so the fields before it still count. Absent sources leave h
    // unchanged.
    if (s.sources)
        h = qHash(*s.sources, h ^ 0x9e3779b9u);
    return Hachage::champs(h, s.generatedAt, s.editedAt, s.version);
}
size_t qHash(const OptionsSynthese& o, size_t graine) {
    return Hachage::champs(graine, o.modele, o.sources, o.modeleParDefaut);
}
size_t qHash(const ActionSynthese& a, size_t graine) {
    return Hachage::champs(graine, a.action, a.bloquee, a.confirmer);
}

namespace {

// An absent state compares unequal to both texts, hence false.
bool enRedaction(const std::optional<QString>& etat) {
    return etat == u"en_attente"_qs || etat == u"en_cours"_qs;
}

}  // namespace

std::optional<QString> libelleSynthese(const std::optional<QString>& action, const std::optional<QString>& etat) {
    if (enRedaction(etat))
        return u"Rédaction de la synthèse…"_qs;
    if (action == u"generer"_qs)
        return u"Générer la synthèse"_qs;
    if (action == u"ameliorer"_qs)
        return u"Mettre à jour la synthèse"_qs;
    if (action == u"regenerer"_qs)
        return u"Régénérer la synthèse"_qs;
    // An absent or unknown action has no label.
    return std::nullopt;
}

std::optional<QString> boutonFlottantSynthese(const std::optional<QString>& action, const std::optional<QString>& etat,
                                              const std::optional<QString>& bloquee) {
    // Tested before the block: a synthesis already under way stays visible even when a new one is
    // blocked.
    if (enRedaction(etat))
        return u"Rédaction de la synthèse…"_qs;
    // An empty reason does not block.
    if (bloquee && !bloquee->isEmpty())
        return std::nullopt;
    // "regenerer" has a label but no floating button.
    if (action == u"generer"_qs || action == u"ameliorer"_qs)
        return libelleSynthese(action, etat);
    return std::nullopt;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(EmpreinteSynthese)
QUOREL_JSON_CODEC(SyntheseNote)
QUOREL_JSON_CODEC(OptionsSynthese)
QUOREL_JSON_CODEC(ActionSynthese)
