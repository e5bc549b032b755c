#pragma once
// La porte de l'accord aux fournisseurs d'IA, tant que la session est dans
// l'état `accordIA` : l'écran servi qu'elle porte, le geste en cours
// (accepter ou réessayer, un seul à la fois) et le texte du dernier échec.
//
// Le modèle est un enfant de la session, un seul à la fois : la racine refait
// l'écran quand la session adopte un nouvel écran d'accord, et le nouvel écran
// retrouve ainsi le geste en cours et l'échec. Il s'en va quand la session
// quitte cet état.

#include "Core/Modeles/VuesServies/VueAccordIA.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class AccordIAModele final : public QObject {
    Q_OBJECT
public:
    // Celui de la session, créé au besoin.
    static AccordIAModele& pour(Session& session);

    // L'écran que porte l'état de la session (le dernier connu ensuite).
    const VueAccordIA& vue() const { return vue_; }
    bool enCours() const { return enCours_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    Session& session() const { return session_; }

    // « J'accepte », ou « Réessayer » quand le service de l'accord est indisponible.
    QCoro::Task<> agir();
    QCoro::Task<> accepter();
    QCoro::Task<> reessayer();

signals:
    void changement();

private:
    explicit AccordIAModele(Session& session);
    void suivre();
    QCoro::Task<> mener(bool accepter);

    Session& session_;
    VueAccordIA vue_;
    bool enCours_ = false;
    std::optional<QString> erreur_;
};
