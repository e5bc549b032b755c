/*
 * Builds the preferences sent with a first question, and hashes a resource over the same three
 * fields that its equality compares.
 */
#include "Core/Modeles/Models/Boot.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const Resource& r, size_t graine) {
    return Hachage::champs(graine, r.id, r.slug, r.name);
}

namespace {

QStringList slugs(const QList<Resource>& ressources) {
    QStringList s;
    s.reserve(ressources.size());
    for (const auto& r : ressources)
        s << r.slug;
    return s;
}

}  // namespace

Prefs prefsDuDepart(const QStringList& kb, const QStringList& connexions, const Boot* boot) {
    Prefs p;
    p.kb = kb;
    p.connections = connexions;
    // Without a boot the two proposed lists stay absent, which differs from a boot offering
    // nothing, where they are present but empty.
    if (boot != nullptr) {
        p.kbProposees = slugs(boot->resources.kb);
        p.connectionsProposees = slugs(boot->resources.connections);
    }
    return p;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Resource)
QUOREL_JSON_CODEC(Prefs)
QUOREL_JSON_CODEC(Boot::Org)
QUOREL_JSON_CODEC(Boot::Resources)
QUOREL_JSON_CODEC(Boot::Project)
QUOREL_JSON_CODEC(Boot)
