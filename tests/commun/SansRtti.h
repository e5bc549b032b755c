#pragma once
// Des objets comme ceux que le moteur web donne à l'accessibilité et aux
// filtres d'événements : des QObject et des QWidget compilés sans RTTI
// (SansRtti.cpp, -fno-rtti). Un dynamic_cast sur l'un d'eux plante ; une
// fabrique ou un filtre qui reconnaît leur classe d'abord les laisse passer.

class QAccessibleInterface;
class QObject;
class QWidget;

namespace Tests {

// Un widget sans RTTI, enfant de `parent`.
QWidget* widgetSansRtti(QWidget* parent = nullptr);
// Un objet sans RTTI, enfant de `parent`.
QObject* objetSansRtti(QObject* parent = nullptr);
// Une interface d'accessibilité sans RTTI pour `objet` (à détruire par qui la prend).
QAccessibleInterface* interfaceSansRtti(QObject* objet);

}  // namespace Tests
