#pragma once
// Les commandes des menus de chaque fenêtre ; celles d'une note suivent les
// valeurs que la page de note de la fenêtre active publie pour elles. Ctrl+.
// arrête l'enregistrement depuis toute la fenêtre.

#include "UI/ValeursFocalisees.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class Session;
class IntentionsMac;
class MisesAJour;

class DemandeDArret;

class CommandesQuorel final : public QObject {
    Q_OBJECT
public:
    // Les menus dans `barre` ; `sortir` demande la sortie du programme ; `fermer`
    // donné, « Fichier » ferme la fenêtre (Ctrl+W).
    CommandesQuorel(QMenuBar* barre, IntentionsMac& intentions, MisesAJour& misesAJour, Session& session,
                    std::function<void()> sortir, std::function<void()> fermer = {});

    // Les commandes, par leur texte (les tests).
    QAction* commande(const QString& texte) const;
    // Relit ce qui est actif et ce qui est présent.
    void actualiser();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // Le menu aux couleurs de l'aspect de la barre, une fois.
    void suivreLaPalette(QMenu* menu);
    QAction* ajouter(QMenu* menu, const QString& texte, const QKeySequence& raccourci, std::function<void()> effet);
    QPointer<QMenuBar> barre_;
    IntentionsMac& intentions_;
    MisesAJour& misesAJour_;
    QPointer<Session> session_;
    QHash<QString, QAction*> actions_;
    QPointer<DemandeDArret> arret_;
};
