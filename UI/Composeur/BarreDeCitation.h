#pragma once
// La barre qui se montre sous le champ pendant qu'une mention « @ » se tape :
// « Citer un document » (avec la requête entre guillemets), « Lancer une
// recette » tant que le texte n'en tient pas, puis « Ne rien citer ».

#include "Core/Apparence/Picto.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

class QHBoxLayout;

// Une capsule teintée `lien` : pictogramme, titre, et la requête citée.
class CapsuleDeCitation final : public BoutonBase {
    Q_OBJECT
public:
    CapsuleDeCitation(Picto picto, QString titre, QWidget* parent = nullptr);
    void definirRequete(const QString& requete);
    const QString& requete() const { return requete_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    QString titre_;
    QString requete_;
};

class BarreDeCitation final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titreCiter = QStringLiteral("Citer un document");
    static inline const QString titreRecette = QStringLiteral("Lancer une recette");

    explicit BarreDeCitation(QWidget* parent = nullptr);
    // La requête après « @ » ; la recette offerte ou non.
    void definir(const QString& requete, bool recetteOfferte);

    CapsuleDeCitation* boutonCiter() const { return citer_; }
    CapsuleDeCitation* boutonRecette() const { return recette_; }
    QAbstractButton* boutonFermer() const { return fermer_; }

signals:
    void citer();
    void lancerRecette();
    void fermer();

private:
    CapsuleDeCitation* citer_;
    CapsuleDeCitation* recette_;
    QAbstractButton* fermer_;
    QWidget* interieur_;
};
