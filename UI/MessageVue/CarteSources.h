#pragma once
// La carte des sources d'une réponse : un en-tête replié qui les compte
// ("1 source", "3 sources") ; déplié, une rangée par source (son numéro, le
// titre du document, sa base, l'extrait servi). Une rangée dont le document a
// une référence s'ouvre d'un clic quand l'hôte sait ouvrir une source.

#include "Core/Modeles/Recherche/SourceKb.h"

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class ChevronDeCarte;
class Texte;

class CarteSources final : public QWidget {
    Q_OBJECT
public:
    using Ouvrir = std::function<void(const SourceKb&)>;
    CarteSources(QList<SourceKb> sources, Ouvrir ouvrir, QWidget* parent = nullptr);
    // D'autres sources pour la même réponse : les rangées refaites, le pli gardé.
    void definirSources(QList<SourceKb> sources);
    const QList<SourceKb>& sources() const { return sources_; }

    static QString compte(qsizetype n);
    bool ouverte() const { return ouverte_; }
    QAbstractButton* entete() const { return entete_; }
    // Les rangées montrées, dans l'ordre ; celles qui s'ouvrent sont des boutons.
    QList<QWidget*> rangees() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void basculer();
    QWidget* rangee(const SourceKb& source, bool derniere);
    void remplir();
    QList<SourceKb> sources_;
    Ouvrir ouvrir_;
    bool ouverte_ = false;
    QAbstractButton* entete_;
    ChevronDeCarte* chevron_;
    Texte* compte_;
    QWidget* liste_;
    QList<QWidget*> rangees_;
};
