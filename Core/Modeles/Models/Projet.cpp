#include "Core/Modeles/Models/Projet.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const Projet& p, size_t graine) {
    // Le nom compte dans l'égalité, pas dans le hachage : un projet renommé
    // garde sa place.
    return Hachage::champs(graine, p.id);
}

size_t qHash(const MembreProjet& m, size_t graine) {
    return Hachage::champs(graine, m.memberId, m.userId, m.name, m.email, m.role, m.access);
}

size_t qHash(const CandidatProjet& c, size_t graine) {
    return Hachage::champs(graine, c.memberId, c.userId, c.name, c.email, c.role);
}

size_t qHash(const ConversationProjet& c, size_t graine) {
    return Hachage::champs(graine, c.id, c.title, c.updatedAt, c.lastMessageAt, c.origin);
}

size_t qHash(const DocumentProjet& d, size_t graine) {
    return Hachage::champs(graine, d.id, d.filename, d.status, d.createdAt);
}

size_t qHash(const ActiviteProjet& a, size_t graine) {
    return Hachage::champs(graine, a.kind, a.id, a.title, a.at, a.personnel);
}

size_t qHash(const ProjetVue::FaitResume& f, size_t graine) {
    return Hachage::champs(graine, f.id, f.title, f.summary);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Projet)
QUOREL_JSON_CODEC(MembreProjet)
QUOREL_JSON_CODEC(CandidatProjet)
QUOREL_JSON_CODEC(ConversationProjet)
QUOREL_JSON_CODEC(DocumentProjet)
QUOREL_JSON_CODEC(ContenuDocument)
QUOREL_JSON_CODEC(ActiviteProjet)
QUOREL_JSON_CODEC(ProjetVue::Stats)
QUOREL_JSON_CODEC(ProjetVue::Conversations)
QUOREL_JSON_CODEC(ProjetVue::FaitResume)
QUOREL_JSON_DECODAGE(ProjetVue)
