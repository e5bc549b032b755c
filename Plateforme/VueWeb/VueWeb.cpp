/*
 * Measures a page as a percent-encoded data: address, applies the policy's callbacks with a
 * default for each one left unset, and drives the in-memory view. There a load starts with charger
 * or chargerPage and stays pending until finir or arreterLeRendu ends it, the signals being
 * emitted during the call.
 */
#include "Plateforme/VueWeb/VueWeb.h"

namespace Plateforme {

qsizetype tailleEnAdresseDeDonnees(const QString& html) {
    // "data:text/html;charset=UTF-8," puis chaque octet hors des non réservés
    // en "%XX" : trois caractères.
    static constexpr qsizetype entete = sizeof("data:text/html;charset=UTF-8,") - 1;
    const QByteArray octets = html.toUtf8();
    qsizetype taille = entete;
    for (const char c : octets) {
        const auto o = static_cast<unsigned char>(c);
        const bool libre = (o >= 'a' && o <= 'z') || (o >= 'A' && o <= 'Z') || (o >= '0' && o <= '9') ||
                           o == '-' || o == '.' || o == '_' || o == '~';
        // For "<p>é", the two brackets cost 3 each, "p" costs 1 and "é", two bytes in UTF-8, costs
        // 6: 29 + 13 = 42.
        taille += libre ? 1 : 3;
    }
    return taille;
}

bool VueWeb::deciderLaNavigation(const DemandeDeNavigation& demande) const {
    return politique_.naviguer ? politique_.naviguer(demande) : true;
}

void VueWeb::demanderUneFenetre(const QUrl& adresse) const {
    if (politique_.nouvelleFenetre)
        politique_.nouvelleFenetre(adresse);
}

QStringList VueWeb::demanderDesFichiers(const DemandeDeFichiers& demande) const {
    return politique_.choisirDesFichiers ? politique_.choisirDesFichiers(demande) : QStringList();
}

void VueWebEnMemoire::poserCookie(const QNetworkCookie& cookie, const QUrl& origine) {
    cookies.append({cookie, origine});
}

void VueWebEnMemoire::charger(const QUrl& adresse, qint64 delaiMs) {
    adresse_ = adresse;
    delai_ = delaiMs;
    enChargement_ = true;
    chargements.append({adresse, delaiMs});
    emit chargementCommence();
}

void VueWebEnMemoire::recharger() {
    charger(adresse_, delai_);
}

void VueWebEnMemoire::chargerPage(const QString& html, const QUrl& base) {
    adresse_ = base;
    enChargement_ = true;
    pages.append({html, base});
    emit chargementCommence();
}

void VueWebEnMemoire::arreterLeRendu() {
    enChargement_ = false;
    emit rendeurArrete();
}

void VueWebEnMemoire::evaluer(const QString& script, std::function<void(const QVariant&)> fin) {
    scripts.append(script);
    // Without repondre the result is an invalid QVariant; fin runs before evaluer returns.
    const QVariant resultat = repondre ? repondre(script) : QVariant();
    if (fin)
        fin(resultat);
}

void VueWebEnMemoire::finir(const FinDeChargement& fin) {
    // An end with no load pending, such as one after arreterLeRendu, is dropped without a signal.
    if (!enChargement_)
        return;
    // Lowered before the signal, so that a slot starting a new load keeps its flag raised.
    enChargement_ = false;
    emit chargementFini(fin);
}

void VueWebEnMemoire::jouer(const MessageDePage& m) {
    emit message(m);
}

}  // namespace Plateforme
