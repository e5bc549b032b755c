/*
 * Reads a conversation's pending actions, sends the verdict on one of them, switches a category's
 * setting and deletes a memory entry. The three action calls share one path and differ by verb:
 * GET with the conversation in the query, POST for a verdict, PUT for a category. A verdict goes
 * through Decision::depuis to become the JSON body, and its reply comes back through the lenient
 * Tranchee decoder.
 */
#include "Core/API/Familles/Actions.h"

#include "Core/Modeles/Texte/LectureTolerante.h"

namespace {

const QString cheminDesActions = QStringLiteral("/api/assistant/pending-actions");

// Turns a failed read of one key into nullopt, so that a single odd field does not make the whole
// reply fail. T has to be default-constructible.
template <typename T>
std::optional<T> tolerant(const Json::Valeur& v, const char* cle) {
    T x{};
    if (!LectureTolerante::lire(v, cle, x))
        return std::nullopt;
    return x;
}

// Hors des coroutines : g++ 12 refuse un QStringLiteral dans une liste entre
// accolades d'une coroutine.
QString cheminDeLEtat(const QString& conversationId) {
    return cheminDesActions + API::requete({{QStringLiteral("conversation"), conversationId}});
}

}  // namespace

API::Decision API::Decision::depuis(const QString& id, bool approuve, const RetouchesDApprobation& retouches) {
    Decision d;
    d.id = id;
    d.approved = approuve;
    if (!approuve)
        return d;
    // An empty selection is dropped: {} leaves d.selection absent, while {4, 7} is carried over.
    if (retouches.selection && !retouches.selection->isEmpty())
        d.selection = retouches.selection;
    // One edited field is enough to create the group: with only texte given, modifications exists
    // and its objet is nullopt.
    if (retouches.objet || retouches.texte)
        d.modifications = Modifications{retouches.objet, retouches.texte};
    if (retouches.nePlusDemander)
        d.nePlusDemander = true;
    return d;
}

void Json::Codec<API::Tranchee>::decoder(const Valeur& v, API::Tranchee& x) {
    // The leniency covers the keys, not the value itself: an array goes to echec, whereas {}
    // decodes to a Tranchee whose fields are all nullopt.
    if (!v.is_object())
        detail::echec("un objet", v);
    x = API::Tranchee{};
    x.error = tolerant<QString>(v, "error");
    x.action = tolerant<ActionEnAttente>(v, "action");
    x.autoConfirmCategories = tolerant<QList<QString>>(v, "autoConfirmCategories");
    x.reprise = tolerant<bool>(v, "reprise");
    x.suite = tolerant<QString>(v, "suite");
}

void Json::Codec<API::CategoriesReglees>::decoder(const Valeur& v, API::CategoriesReglees& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x.autoConfirmCategories = tolerant<QList<QString>>(v, "autoConfirmCategories");
}

QCoro::Task<EtatDesActions> API::actionsEnAttente(QObject* proprietaire, QString conversationId) {
    co_return co_await get<EtatDesActions>(proprietaire, cheminDeLEtat(conversationId));
}

QCoro::Task<API::Tranchee> API::deciderAction(QObject* proprietaire, QString id, bool approuve,
                                              RetouchesDApprobation retouches, std::optional<QString> bail) {
    // Built by hand rather than through send because headers have to be added, which is also why
    // the reply body is decoded explicitly at the end.
    Requete r = request(cheminDesActions, "POST", encoderCorps(Decision::depuis(id, approuve, retouches)));
    if (bail)
        r.reseau.setRawHeader("X-Quorel-Bail", bail->toUtf8());
    r.reseau.setRawHeader("X-Quorel-Reprise", "1");
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<Tranchee>(reponse.corps);
}

QCoro::Task<std::optional<QList<QString>>> API::reglerCategorie(QObject* proprietaire, QString conversationId,
                                                                QString categorie, bool actif) {
    // Nommé avant l'attente : g++ 12 perd un temporaire fait d'accolades dans
    // l'expression du co_await.
    ReglageCategorie corps{std::move(conversationId), std::move(categorie), actif};
    const auto r = co_await send<CategoriesReglees>(proprietaire, cheminDesActions, "PUT", std::move(corps));
    // nullopt means the reply had no readable list, which differs from an empty list.
    co_return r.autoConfirmCategories;
}

QCoro::Task<> API::deleteMemory(QObject* proprietaire, QString id) {
    co_await sendVoid(proprietaire, QStringLiteral("/api/assistant/memories/") + segment(id), "DELETE");
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::Decision::Modifications)
QUOREL_JSON_CODEC(API::Decision)
QUOREL_JSON_CODEC(API::ReglageAuto)
QUOREL_JSON_CODEC(API::ReglageCategorie)
QUOREL_JSON_CODEC(API::Memories)
