#pragma once
// Le champ de recherche d'une ligne des en-têtes de la bibliothèque : la
// loupe, le texte, puis un rouet tant qu'une recherche tourne, sinon la croix
// qui ferme le champ. Échap le ferme aussi ; Entrée ne fait rien.

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class Rouet;

class ChampDeRecherche final : public QWidget {
    Q_OBJECT
public:
    static constexpr int hauteur = 32;

    ChampDeRecherche(QString invite, QString libelle, QString libelleFermer, std::function<void()> fermer,
                     QWidget* parent = nullptr);
    QString texte() const;
    void definirTexte(const QString& t);
    QLineEdit* saisie() const { return saisie_; }
    QAbstractButton* boutonFermer() const { return fermer_; }
    Rouet* rouet() const { return rouet_; }
    bool enCours() const { return enCours_; }
    // Une recherche tourne : le rouet prend la place de la croix.
    void definirEnCours(bool enCours);
    // Le cadre du champ ouvert en haut d'une colonne : le champ dans une marge de 8, puis un filet.
    static QWidget* encadrer(ChampDeRecherche* champ, QWidget* parent);
    QSize sizeHint() const override;

signals:
    void texteChange(const QString& texte);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QLineEdit* saisie_;
    QAbstractButton* fermer_;
    Rouet* rouet_;
    std::function<void()> fermerLeChamp_;
    bool enCours_ = false;
};
