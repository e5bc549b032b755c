/*
 * Reads the access addresses from the API, regenerates them and copies them to the clipboard.
 * charger and regenerer both write etat_, and the numbers drawn from tickets_ decide whether a
 * finished read may still do so. Both coroutines hold a QPointer on the model and stop after a
 * wait that it did not survive.
 */
#include "AccesMcpModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/ServeursMcp.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

#include <QtCore/QPointer>

AccesMcpModele::AccesMcpModele(Session& session, QObject* parent) : QObject(parent), session_(session) {}

QCoro::Task<> AccesMcpModele::charger() {
    QPointer<AccesMcpModele> garde(this);
    const int numero = tickets_.prendre();
    auto lu = co_await essayer(session_.api().get<AccesMcp>(&liees_, ServeursMcp::acces));
    if (lu.annulee() || !garde)
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit etatChange();
}

QCoro::Task<> AccesMcpModele::regenerer() {
    if (regenerationEnCours_)
        co_return;
    QPointer<AccesMcpModele> garde(this);
    // Raised before the first co_await, so a second call made during the wait returns at once.
    regenerationEnCours_ = true;
    emit regenerationChange();
    // Sans propriétaire : la régénération partie finit même si la page s'en va.
    QCoro::Task<AccesMcp> envoi = session_.api().send<AccesMcp>(nullptr, ServeursMcp::acces, QByteArrayLiteral("POST"));
    auto neuf = co_await essayer(std::move(envoi));
    if (!garde)
        co_return;
    if (neuf) {
        // Un numéro neuf, aussitôt écrit : une lecture partie avant n'écrit plus.
        tickets_.ecrire(tickets_.prendre());
        etat_ = Chargement<AccesMcp>::pret(std::move(*neuf));
        emit etatChange();
    } else {
        if (neuf.echouee())
            Comptes::poser(neuf.texte().value_or(QString()), Toasts::Nature::erreur);
        // After a failure or a cancellation the state goes back to loading and is read again; the
        // flag stays raised until that read ends.
        etat_ = Chargement<AccesMcp>::enCours();
        emit etatChange();
        co_await charger();
        if (!garde)
            co_return;
    }
    regenerationEnCours_ = false;
    emit regenerationChange();
}

void AccesMcpModele::copierAdresseDuServeur(const QString& adresse) {
    Plateforme::PressePapiers::courant().ecrireTexte(adresse);
}

void AccesMcpModele::copierAdresseACle(const QString& adresse) {
    Plateforme::PressePapiers::courant().ecrireSecret(adresse);
}
