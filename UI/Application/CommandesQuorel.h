#pragma once
// Les commandes des menus de chaque fenêtre, et les valeurs que la page de
// note de la fenêtre active publie pour elles (imprimer, chercher dans la
// note, l'assistant, la transcription).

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

class ValeursFocalisees final : public QObject {
    Q_OBJECT
public:
    enum class Cle { imprimerNote, rechercherNote, assistantDeNote, transcriptionDeNote };
    static ValeursFocalisees& partagees();

    // La page de note de `fenetre` publie (ou retire, sans action) une valeur.
    void publier(QWidget* fenetre, Cle cle, std::function<void()> action);
    // La valeur de la fenêtre active ; absente sans fenêtre ou sans publication.
    std::function<void()> valeur(Cle cle) const;

signals:
    void changement();

private:
    ValeursFocalisees();
    QHash<QWidget*, QHash<int, std::function<void()>>> valeurs_;
};

class CommandesQuorel final : public QObject {
    Q_OBJECT
public:
    // Les menus dans `barre` ; `sortir` demande la sortie du programme.
    CommandesQuorel(QMenuBar* barre, IntentionsMac& intentions, MisesAJour& misesAJour, Session& session,
                    std::function<void()> sortir);

    // Les commandes, par leur texte (les tests).
    QAction* commande(const QString& texte) const;
    // Relit ce qui est actif et ce qui est présent.
    void actualiser();

private:
    QAction* ajouter(QMenu* menu, const QString& texte, const QKeySequence& raccourci, std::function<void()> effet);
    QPointer<QMenuBar> barre_;
    IntentionsMac& intentions_;
    MisesAJour& misesAJour_;
    QPointer<Session> session_;
    QHash<QString, QAction*> actions_;
};
