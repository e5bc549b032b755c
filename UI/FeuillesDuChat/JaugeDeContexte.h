#pragma once
// La jauge de la fenêtre de contexte : le bouton de la rangée d'outils du
// composeur (l'anneau et le pourcentage dans la teinte du niveau servi), et
// la feuille « Fenêtre de contexte » sur le fil, qui détaille l'usage et
// propose de compacter la conversation.

#include "Core/Apparence/ThemeServi.h"
#include "Core/FeuillesDuChat/JaugeDeContexte.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QPointer>

#include <functional>

class Animateur;
class FilDeDiscussion;
class QHBoxLayout;
class QVBoxLayout;
class Texte;

// L'anneau de 16 points : la piste, puis la part tracée depuis le haut, dans le sens horaire.
class AnneauDeContexte final : public QWidget {
    Q_OBJECT
public:
    AnneauDeContexte(double part, Role teinte, QWidget* parent = nullptr);
    double part() const { return part_; }
    // La part tracée, bornée : un point reste à 0.
    double partTracee() const { return JaugeDeContexte::partDeLAnneau(part_); }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double part_;
    Role teinte_;
};

class BoutonJaugeDeContexte final : public BoutonBase {
    Q_OBJECT
public:
    BoutonJaugeDeContexte(ContextUsage contexte, std::function<void()> action, QWidget* parent = nullptr);
    void definirContexte(ContextUsage contexte);
    const ContextUsage& contexte() const { return contexte_; }
    AnneauDeContexte* anneau() const { return anneau_; }
    QString textePourcentage() const;
    static Role teinte(JaugeDeContexte::Niveau n);
    static Role encreDuPourcentage(JaugeDeContexte::Niveau n);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void poser();
    ContextUsage contexte_;
    AnneauDeContexte* anneau_ = nullptr;
    Texte* pourcentage_ = nullptr;
    QHBoxLayout* ligne_;
    Animateur* survol_;
};

class FeuilleDeContexte final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Fenêtre de contexte");
    static inline const QString compacter = QStringLiteral("Compacter la conversation");
    static inline const QString compactage = QStringLiteral("Compactage…");
    explicit FeuilleDeContexte(FilDeDiscussion& fil, QWidget* parent = nullptr);
    BoutonFeuille* bouton() const { return bouton_; }

private:
    void redessiner();
    void suivreLeBouton();
    QPointer<FilDeDiscussion> fil_;
    QVBoxLayout* pile_;
    QPointer<BoutonFeuille> bouton_;
};
