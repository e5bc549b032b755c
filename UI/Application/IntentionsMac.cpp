/*
 * Records requests as counters or as ids with a rank, and announces each with a signal. State is
 * stored before the signal goes out, so a slot called directly already reads the new value. The
 * servir methods compare a request's number with the last one served and accept it only if it is
 * higher. Two replaceable functions show the main window, or display a note elsewhere before any
 * request is published.
 */
#include "IntentionsMac.h"

#include <QtCore/QUuid>

#include <QtCore/QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcIntentions, "fr.quorel.assistant.intentions")
}

namespace {
std::function<bool()>& actionMontrer() {
    static std::function<bool()> montrer;
    return montrer;
}

bool montrer() {
    const auto& m = actionMontrer();
    // With no function set, the answer is false, as when no window could be shown.
    return m ? m() : false;
}

std::function<bool(const QString&)>& horsDeLaPrincipale() {
    static std::function<bool(const QString&)> montrer;
    return montrer;
}
}  // namespace

IntentionsMac& IntentionsMac::partagees() {
    // Never deleted, so it stays usable until the process ends.
    static IntentionsMac* instance = new IntentionsMac;
    return *instance;
}

IntentionsMac::IntentionsMac(QObject* parent) : QObject(parent) {}

QString IntentionsMac::nouvelleCleDeReunion() {
    return prefixeReunion + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void IntentionsMac::definirMontrer(std::function<bool()> montrer) {
    actionMontrer() = std::move(montrer);
}

bool IntentionsMac::montrerLaPrincipale() {
    return montrer();
}

void IntentionsMac::definirNoteHorsDeLaPrincipale(std::function<bool(const QString&)> montrer) {
    horsDeLaPrincipale() = std::move(montrer);
}

void IntentionsMac::demanderNouvelleConversation() {
    ++nouvelleConversation_;
    qCDebug(lcIntentions, "nouvelle conversation demandée (%d)", nouvelleConversation_);
    emit nouvelleConversationChange();
}

void IntentionsMac::demanderBasculerBarre() {
    ++basculerBarre_;
    emit basculerBarreChange();
}

void IntentionsMac::demanderReglages() {
    ++reglagesDemandes_;
    emit reglagesDemandesChange();
}

void IntentionsMac::demanderNouvelleNote() {
    ++nouvelleNoteDemandee_;
    emit nouvelleNoteDemandeeChange();
}

void IntentionsMac::demanderRecherche() {
    ++rechercheDemandee_;
    emit rechercheDemandeeChange();
}

void IntentionsMac::demanderEnregistrement(std::optional<Reunion> reunion, bool demarrer) {
    // Key, meeting and start flag are in place before the signal, because the slot looks them up
    // by this key. Without a meeting, the key gets no entry in reunionsParFenetre.
    cleDEnregistrement_ = nouvelleCleDeReunion();
    if (reunion)
        reunionsParFenetre.insert(cleDEnregistrement_, *reunion);
    if (demarrer)
        avecDemarrage.insert(cleDEnregistrement_);
    ++enregistrerUneReunion_;
    emit enregistrerUneReunionChange();
}

QString IntentionsMac::preparerLaNote(const Reunion& reunion, bool demarrer) {
    const QString cle = nouvelleCleDeReunion();
    reunionsParFenetre.insert(cle, reunion);
    if (demarrer)
        avecDemarrage.insert(cle);
    return cle;
}

void IntentionsMac::ouvrirDansLaPrincipale(const QString& id, bool devant) {
    if (const auto& ailleurs = horsDeLaPrincipale(); ailleurs && ailleurs(id))
        return;
    // Ranks run 1, 2, 3, so asking twice for the same id gives two distinct requests.
    const int rang = noteDansLaPrincipale_ ? noteDansLaPrincipale_->rang : 0;
    noteDansLaPrincipale_ = NoteDemandee{id, rang + 1};
    emit noteDansLaPrincipaleChange();
    if (devant)
        montrer();
}

// Unlike a note, a conversation has no detour and always asks for the main window to be shown.
void IntentionsMac::ouvrirConversationDansLaPrincipale(const QString& id) {
    const int rang = conversationDansLaPrincipale_ ? conversationDansLaPrincipale_->rang : 0;
    conversationDansLaPrincipale_ = ConversationDemandee{id, rang + 1};
    emit conversationDansLaPrincipaleChange();
    montrer();
}

bool IntentionsMac::servirNote(const NoteDemandee& demande) {
    // Once rank 3 is served, ranks 1 to 3 are refused, so an older request that was skipped is not
    // carried out late.
    if (demande.rang <= rangServi)
        return false;
    rangServi = demande.rang;
    return true;
}

bool IntentionsMac::servirConversation(const ConversationDemandee& demande) {
    // Conversations keep their own served rank, so serving a note does not use them up.
    if (demande.rang <= rangConversationServi)
        return false;
    rangConversationServi = demande.rang;
    return true;
}

bool IntentionsMac::servirNouvelleNote(int valeur) {
    // Both numbers start at 0, so nothing is served before a first request.
    if (valeur <= nouvelleNoteServie)
        return false;
    nouvelleNoteServie = valeur;
    return true;
}

bool IntentionsMac::servirRecherche(int valeur) {
    if (valeur <= rechercheServie)
        return false;
    rechercheServie = valeur;
    return true;
}
