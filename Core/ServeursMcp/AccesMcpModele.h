#pragma once
// La page de l'accès des clients d'IA extérieurs, sans widget : les deux
// adresses servies (celle du serveur, et celle qui porte la clé personnelle),
// leur copie, et la régénération de l'adresse à clé.
//
// L'adresse à clé se copie marquée secrète, pour que les gestionnaires de
// presse-papiers ne la gardent pas. Une lecture partie avant une
// régénération n'écrit plus : elle remontrerait une clé morte.

#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/Models/Personality.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

class Session;

class AccesMcpModele final : public QObject {
    Q_OBJECT
public:
    explicit AccesMcpModele(Session& session, QObject* parent = nullptr);

    const Chargement<AccesMcp>& etat() const { return etat_; }
    bool regenerationEnCours() const { return regenerationEnCours_; }
    static bool ouvert(const AccesMcp& acces) { return acces.enabled.value_or(false); }

    QCoro::Task<> charger();
    // Rien quand une régénération court déjà ; la tâche finit même si la page part.
    QCoro::Task<> regenerer();
    static void copierAdresseDuServeur(const QString& adresse);
    static void copierAdresseACle(const QString& adresse);

signals:
    void etatChange();
    void regenerationChange();

private:
    Session& session_;
    Chargement<AccesMcp> etat_ = Chargement<AccesMcp>::enCours();
    bool regenerationEnCours_ = false;
    Comptes::Tickets tickets_;
    QObject liees_;
};
