#pragma once
// Le service ne répond pas, la session reste ouverte : l'écran d'échec avec
// « Réessayer » (le démarrage reprend), puis le lien de sortie.

#include <QtWidgets/QWidget>

class EcranDEntree;
class EcranEchec;
class LienDeSortie;
class Session;

class InjoignableView final : public QWidget {
    Q_OBJECT
public:
    explicit InjoignableView(Session& session, QWidget* parent = nullptr);
    EcranDEntree* ecran() const { return ecran_; }
    EcranEchec* echec() const { return echec_; }
    LienDeSortie* sortie() const { return sortie_; }
    static inline const QString message =
        QStringLiteral("Le service n'a pas répondu. Votre session est toujours ouverte : il n'y a rien à ressaisir.");

private:
    EcranDEntree* ecran_;
    EcranEchec* echec_;
    LienDeSortie* sortie_;
};
