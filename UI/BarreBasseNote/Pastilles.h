#pragma once
// Les pastilles de gauche du dock : enregistrer, en direct (avec le
// dépôt et sa reprise), reprendre, transcription ; les réglages de
// l'enregistrement (source, langue, modèle qui se télécharge) ouverts au clic
// droit ; la rangée du dock qui les pose.

#include "Core/NoteBarre/EtatDuDock.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/BarreBasseNote/StylesDuDock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Texte;
class QVBoxLayout;

namespace BarreBasseNote {

class BoutonTexte;
class ListeSources;

// Le contenu du volet des réglages : la source, la langue, le modèle qui se télécharge.
class ReglagesEnregistrement final : public QFrame {
    Q_OBJECT
public:
    explicit ReglagesEnregistrement(ModeleEnregistreur& modele, QWidget* parent = nullptr);
    bool avecLangue() const { return langue_ != nullptr; }
    bool avecTelechargement() const { return telechargement_ != nullptr; }
    ListeSources* liste() const { return liste_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void construire();
    QPointer<ModeleEnregistreur> modele_;
    QVBoxLayout* pile_;
    ListeSources* liste_ = nullptr;
    QWidget* langue_ = nullptr;
    QWidget* telechargement_ = nullptr;
};

// Le clic droit « Source et langue… » d'une pastille : il lance la
// préparation de l'enregistreur puis ouvre aussitôt le volet des réglages ;
// la même ouverture est offerte en action d'accessibilité nommée.
class ReglagesAuClicDroit final : public QObject {
    Q_OBJECT
public:
    ReglagesAuClicDroit(QWidget* ancre, ModeleEnregistreur& modele);
    static QString entree() { return u"Source et langue…"_qs; }
    // L'action d'accessibilité de la pastille, sans points de suspension.
    static QString action() { return u"Source et langue"_qs; }
    void ouvrir();
    bool ouvert() const { return volet_ && volet_->isVisible(); }
    QWidget* volet() const { return volet_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void poserLeVolet();
    QPointer<QWidget> ancre_;
    QPointer<ModeleEnregistreur> modele_;
    QPointer<QWidget> volet_;
};

// Le point rouge (ou tertiaire) et le mot d'une pastille qui enregistre.
QWidget* pointEtMot(const QString& mot, bool actif, QWidget* parent = nullptr);

class PastilleEnregistrer final : public PastilleDeDock {
    Q_OBJECT
public:
    PastilleEnregistrer(ModeleEnregistreur& modele, bool actif, const QString& aide, std::function<void()> demarrer,
                        QWidget* parent = nullptr);
    SectionDeDock* section() const { return section_; }
    ReglagesAuClicDroit* reglages() const { return reglages_; }

private:
    SectionDeDock* section_;
    ReglagesAuClicDroit* reglages_;
};

class PastilleDirect final : public PastilleDeDock {
    Q_OBJECT
public:
    PastilleDirect(ModeleEnregistreur& modele, NoteBarre::EtatDuDock::Gauche gauche, double dureeServeur,
                   std::function<void()> ouvrir, QWidget* parent = nullptr);
    void definirGauche(NoteBarre::EtatDuDock::Gauche gauche);
    SectionDeDock* reessai() const { return reessai_; }
    SectionDeDock* ouvrir() const { return ouvrir_; }
    QString accessible() const;
    QString texteDuMinuteur() const;
    Texte* minuteur() const { return minuteur_; }
    QWidget* ondes() const { return ondes_; }

private:
    void construire();
    void majEtat();
    QPointer<ModeleEnregistreur> modele_;
    NoteBarre::EtatDuDock::Gauche gauche_;
    double dureeServeur_;
    std::function<void()> ouvrirTranscription_;
    QList<QWidget*> vues_;
    SectionDeDock* reessai_ = nullptr;
    SectionDeDock* ouvrir_ = nullptr;
    Texte* minuteur_ = nullptr;
    QWidget* ondes_ = nullptr;
};

class PastilleReprendre final : public PastilleDeDock {
    Q_OBJECT
public:
    PastilleReprendre(ModeleEnregistreur& modele, bool actif, const QString& aide, std::function<void()> reprendre,
                      std::function<void()> ouvrir, QWidget* parent = nullptr);
    SectionDeDock* reprise() const { return reprise_; }
    SectionDeDock* ouvrir() const { return ouvrir_; }
    ReglagesAuClicDroit* reglages() const { return reglages_; }

private:
    void majHalo();
    bool actif_;
    SectionDeDock* reprise_;
    SectionDeDock* ouvrir_;
    ReglagesAuClicDroit* reglages_;
};

class PastilleTranscription final : public PastilleDeDock {
    Q_OBJECT
public:
    PastilleTranscription(NoteBarre::EtatDuDock::Gauche gauche, std::optional<QString> ailleurs,
                          std::function<void()> ouvrir, QWidget* parent = nullptr);
    static std::optional<QString> libelle(const NoteBarre::EtatDuDock::Gauche& gauche,
                                          const std::optional<QString>& ailleurs);
    SectionDeDock* section() const { return section_; }

private:
    SectionDeDock* section_;
};

// La rangée du dock : la pastille de gauche puis, quand l'assistant est
// offert, sa pastille étirée ; étroite sous 360 points.
class RangeeDuDock final : public QWidget {
    Q_OBJECT
public:
    RangeeDuDock(QWidget* gauche, QWidget* assistant, double largeur = 1000, QWidget* parent = nullptr);
    double largeur() const { return largeur_; }
    bool etroite() const { return largeur_ < 360; }

signals:
    void etroiteChange(bool etroite);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    // Trop étroite pour la pastille de gauche entière et l'assistant à son plus
    // petit, la rangée laisse l'assistant de côté ; il revient quand il tient.
    void placerLAssistant();

    double largeur_;
    QWidget* gauche_ = nullptr;
    QWidget* assistant_ = nullptr;
};

}  // namespace BarreBasseNote
