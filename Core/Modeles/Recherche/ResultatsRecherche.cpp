/*
 * Names found documents, hashes the search records and turns a flat list of facet choices into
 * filters. A document's key is built from its reference, which falls back from one optional
 * identifier to the next. The codec lines at the end generate the JSON code for the field lists
 * declared in the header.
 */
#include "Core/Modeles/Recherche/ResultatsRecherche.h"

#include "Core/Modeles/Texte/Hachage.h"

#include <QtCore/QHash>

QString DocumentTrouve::reference() const {
    if (documentId)
        return *documentId;
    if (externalId)
        return *externalId;
    return document;
}

// Two documents of one base that have neither identifier and share a title get the same key.
QString DocumentTrouve::id() const {
    return knowledgeBase + u'/' + reference();
}

size_t qHash(const DocumentTrouve& d, size_t graine) {
    return Hachage::champs(graine, d.knowledgeBase, d.knowledgeBaseName, d.document, d.documentId, d.externalId,
                           d.snippet, d.score, d.sourceUrl, d.date);
}

size_t qHash(const SourceRecherche& s, size_t graine) {
    return Hachage::champs(graine, s.slug, s.hits);
}

size_t qHash(const FacettesRecherche::Facette::Valeur& v, size_t graine) {
    return Hachage::champs(graine, v.value, v.count);
}

size_t qHash(const FacettesRecherche::Facette& f, size_t graine) {
    size_t h = Hachage::champs(graine, f.key, f.type, f.bases);
    // Each value's hash seeds the next, so the same values in another order may hash differently,
    // as equality also demands.
    for (const auto& v : f.values)
        h = qHash(v, h);
    return h;
}

size_t qHash(const ChoixFacette& c, size_t graine) {
    return Hachage::champs(graine, c.key, c.value);
}

size_t qHash(const FiltreFacette& f, size_t graine) {
    return Hachage::champs(graine, f.key, f.op, f.values);
}

QList<FiltreFacette> FiltreFacette::groupes(const QList<ChoixFacette>& choix) {
    // QHash iterates in no fixed order, so this list remembers when each key first appeared.
    // Choices (a,1), (b,2), (a,3), (a,1) give a in [1,3], then b in [2].
    QStringList ordre;
    QHash<QString, QStringList> valeurs;
    for (const ChoixFacette& c : choix) {
        auto it = valeurs.find(c.key);
        if (it == valeurs.end()) {
            ordre.append(c.key);
            it = valeurs.insert(c.key, {});
        }
        if (!it->contains(c.value))
            it->append(c.value);
    }
    QList<FiltreFacette> filtres;
    for (const QString& k : ordre)
        if (!valeurs[k].isEmpty())
            filtres.append(FiltreFacette{k, u"in"_qs, valeurs[k]});
    return filtres;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(DocumentTrouve)
QUOREL_JSON_CODEC(SourceRecherche)
QUOREL_JSON_CODEC(ResultatsRecherche)
QUOREL_JSON_CODEC(FacettesRecherche::Facette::Valeur)
QUOREL_JSON_CODEC(FacettesRecherche::Facette)
QUOREL_JSON_CODEC(FacettesRecherche)
QUOREL_JSON_CODEC(FiltreFacette)
QUOREL_JSON_CODEC(ApercuDocument)
