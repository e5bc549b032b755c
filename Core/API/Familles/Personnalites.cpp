/*
 * Reads and writes the assistant's personalities, the personal prompt, the summary instruction and
 * the style of deliverables, over a handful of fixed paths. Ordinary records travel through get,
 * send and sendVoid, while two calls write their JSON body by hand and go through request and
 * runAvecReponse. Two helpers without network access turn form fields into the records to send;
 * the one for the style starts from the served version, so it belongs between charteLivrables and
 * enregistrerCharte.
 */
#include "Core/API/Familles/Personnalites.h"

namespace {

const QString personnalitesChemin = QStringLiteral("/api/assistant/personalities");
const QString livrablesChemin = QStringLiteral("/api/assistant/me/livrables");
const QString promptChemin = QStringLiteral("/api/assistant/me/prompt");
const QString consigneChemin = QStringLiteral("/api/assistant/me/compte-rendu");

// A null QString counts as empty too, but a text made of spaces is kept, since nothing is trimmed.
std::optional<QString> sansVide(const QString& texte) {
    return texte.isEmpty() ? std::nullopt : std::optional<QString>(texte);
}

}  // namespace

API::ChampsPersonnalite API::ChampsPersonnalite::duFormulaire(const QString& nom, const QString& description,
                                                              const QString& instruction) {
    return {nom, description, sansVide(instruction)};
}

ChartePosee API::EcrireCharte::depuisChamps(const QString& principale, const QString& accent, const QString& piedDePage,
                                            const std::optional<ChartePosee>& servie) {
    // Work starts from a copy of the served style, so whatever is not assigned below passes
    // through unchanged. Without a served style, a default one takes its place.
    ChartePosee c = servie.value_or(ChartePosee{});
    PaletteLivrable p = c.palette.value_or(PaletteLivrable{});
    p.primary = sansVide(principale);
    p.accent = sansVide(accent);
    // The comparison covers the whole palette, not just the two colours set above. If both fields
    // are cleared but another served colour remains, the palette stays; if nothing remains, it
    // becomes absent.
    c.palette = p == PaletteLivrable{} ? std::nullopt : std::optional(p);
    ChartePosee::PiedDePage pied = c.footer.value_or(ChartePosee::PiedDePage{});
    // Clearing the text leaves show as served, so that value alone can keep the footer present.
    // Giving a text forces show to true, even if the served footer was hidden.
    if (piedDePage.isEmpty()) {
        pied.text.reset();
    } else {
        pied.text = piedDePage;
        pied.show = true;
    }
    c.footer = pied == ChartePosee::PiedDePage{} ? std::nullopt : std::optional(pied);
    return c;
}

// ---- Personnalités ----

QCoro::Task<API::ListePersonnalites> API::personnalites(QObject* proprietaire) {
    auto reponse = co_await get<ListePersonnalites>(proprietaire, personnalitesChemin);
    co_return reponse;
}

QCoro::Task<Personality> API::creerPersonnalite(QObject* proprietaire, ChampsPersonnalite champs) {
    // Creation and modification answer with the same envelope, from which the personality is taken
    // out.
    const auto creee = co_await send<PersonnaliteCreee>(proprietaire, personnalitesChemin, "POST", champs);
    co_return creee.personality;
}

QCoro::Task<Personality> API::modifierPersonnalite(QObject* proprietaire, QString id, ChampsPersonnalite champs) {
    const QString chemin = personnalitesChemin + u'/' + segment(id);
    const auto modifiee = co_await send<PersonnaliteCreee>(proprietaire, chemin, "PATCH", champs);
    co_return modifiee.personality;
}

QCoro::Task<> API::supprimerPersonnalite(QObject* proprietaire, QString id) {
    const QString chemin = personnalitesChemin + u'/' + segment(id);
    co_await sendVoid(proprietaire, chemin, "DELETE");
}

QCoro::Task<> API::personnaliteParDefaut(QObject* proprietaire, std::optional<QString> id) {
    // The key is written in every case, even when id is empty, so a missing id is still stated to
    // the service. No quotes are added around the value here: jsonValeur has to supply a complete
    // JSON value.
    const QByteArray corps = "{\"personalityId\":" + jsonValeur(id).toUtf8() + '}';
    Requete r = request(QStringLiteral("/api/assistant/me/personality"), "PUT", corps);
    co_await runAvecReponse(proprietaire, std::move(r));
}

// ---- Consignes ----

QCoro::Task<PromptPersonnel> API::promptPersonnel(QObject* proprietaire) {
    auto reponse = co_await get<PromptPersonnel>(proprietaire, promptChemin);
    co_return reponse;
}

QCoro::Task<> API::enregistrerPrompt(QObject* proprietaire, QString prompt) {
    const EcrirePrompt corps{prompt};
    co_await sendVoid(proprietaire, promptChemin, "PUT", corps);
}

QCoro::Task<ConsigneDeSynthese> API::consigneDeSynthese(QObject* proprietaire) {
    auto reponse = co_await get<ConsigneDeSynthese>(proprietaire, consigneChemin);
    co_return reponse;
}

QCoro::Task<ConsigneDeSynthese> API::enregistrerConsigneDeSynthese(QObject* proprietaire, QString consigne) {
    const EcrireConsigne corps{consigne};
    // The caller gets the instruction as the service returns it, which may be used in place of the
    // text just sent; enregistrerPrompt gives nothing back.
    auto reponse = co_await send<ConsigneDeSynthese>(proprietaire, consigneChemin, "PUT", corps);
    co_return reponse;
}

// ---- Charte des livrables ----

QCoro::Task<CharteLivrables> API::charteLivrables(QObject* proprietaire) {
    auto reponse = co_await get<CharteLivrables>(proprietaire, livrablesChemin);
    co_return reponse;
}

QCoro::Task<> API::enregistrerCharte(QObject* proprietaire, ChartePosee style) {
    // The complete style is sent, so the served fields must already be merged into it, as
    // depuisChamps does when given its last argument.
    const EcrireCharte corps{style};
    co_await sendVoid(proprietaire, livrablesChemin, "PUT", corps);
}

QCoro::Task<> API::effacerCharte(QObject* proprietaire) {
    // EcrireCharte holds a style that cannot be absent, so it has no way to express null; hence
    // the literal body.
    Requete r = request(livrablesChemin, "PUT", QByteArrayLiteral("{\"style\":null}"));
    co_await runAvecReponse(proprietaire, std::move(r));
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::ListePersonnalites)
QUOREL_JSON_CODEC(API::ChampsPersonnalite)
QUOREL_JSON_CODEC(API::PersonnaliteCreee)
QUOREL_JSON_CODEC(API::EcrirePrompt)
QUOREL_JSON_CODEC(API::EcrireConsigne)
QUOREL_JSON_CODEC(API::EcrireCharte)
