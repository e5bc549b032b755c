/*
 * Keeps two destinations, the chosen one, which changes at once, and the displayed one, which
 * catches up later. In side-by-side layout, allerA runs the whole sequence of signals and defers
 * the display to the next event loop turn; otherwise it only stores and announces the choice.
 * Going back to side by side goes through montrer, which aligns the two without waiting.
 */
#include "NavigationLaterale.h"

#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"
#include "Core/Surveillance/Surveillance.h"
#include "UI/Cadres/Chrome.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

using Cas = DestinationLaterale::Cas;

std::optional<QString>& DossierDemande::enAttente() {
    static std::optional<QString> dossier;
    return dossier;
}

NavigationLaterale::NavigationLaterale(Session* session, Defauts& defauts, QObject* parent)
    : QObject(parent), session_(session), defauts_(defauts) {}

void NavigationLaterale::noter(const DestinationLaterale& d) {
    Surveillance::pisteDEcran(d.genre());
    // Only a conversation or a project needs its id to be found again; the other kinds are written
    // without one.
    const bool avecId = d.est(Cas::conversation) || d.est(Cas::projet);
    MemoireDEcran::ecrire(defauts_, d.genre(), avecId ? std::optional<QString>(d.id) : std::nullopt);
}

void NavigationLaterale::allerA(const DestinationLaterale& d) {
    if (d == destination_)
        return;
    destination_ = d;
    if (!coteACote_) {
        emit destinationChangee();
        return;
    }
    noter(d);
    emit pileAVider();
    ++generation_;
    emit generationDetailChangee(generation_);
    emit destinationChangee();
    // La colonne montre encore l'ancien écran pendant ce tour ; le nouveau se fait au suivant.
    QTimer::singleShot(0, this, [this] {
        // The timer reads destination_ when it fires, not the value of its own call: after two
        // moves in one turn, the first timer shows the last destination and the second finds
        // nothing to do.
        if (affichee_ == destination_)
            return;
        affichee_ = destination_;
        emit destinationAfficheeChangee();
    });
    emit voletAFermer();
}

void NavigationLaterale::ouvrirFil(const FilAOuvrir& fil) {
    if (fil.genre == FilAOuvrir::Genre::existant)
        allerA(DestinationLaterale::conversation(fil.id));
    else if (fil.projet)
        allerA(DestinationLaterale::nouvelleConversationDans(*fil.projet));
    else
        allerA(DestinationLaterale::de(Cas::nouvelleConversation));
}

void NavigationLaterale::ouvrirDossierDeNotes(const QString& id) {
    allerA(DestinationLaterale::de(Cas::notes));
    // Stored before the notification leaves, and even when allerA returned early because the notes
    // were already the destination.
    DossierDemande::enAttente() = id;
    QTimer::singleShot(0, this, [id] {
        CentreNotifications::defaut().poster(DossierDemande::notification, {{QStringLiteral("objet"), id}});
    });
}

void NavigationLaterale::nouvelleConversation() {
    if (session_)
        session_->tirerNouvelleConversation();
    // Does nothing if already there, hence the draw on the session beforehand.
    allerA(DestinationLaterale::de(Cas::nouvelleConversation));
}

void NavigationLaterale::montrer() {
    const bool change = !(affichee_ == destination_);
    affichee_ = destination_;
    noter(destination_);
    if (change)
        emit destinationAfficheeChangee();
}

void NavigationLaterale::revenirALAccueil() {
    allerA(DestinationLaterale::de(Cas::accueil));
}

void NavigationLaterale::definirCoteACote(bool coteACote) {
    if (coteACote == coteACote_)
        return;
    coteACote_ = coteACote;
    if (coteACote)
        montrer();
}
