#pragma once
// A track object that reacts to the runner entering, staying in and leaving its trigger volume. The player
// calls these for every component implementing it on the touched collider's object; an implementer that needs
// the runner uses Player::instance.
class ITriggerable {
public:
    virtual ~ITriggerable() = default;
    virtual void Enter() = 0;
    virtual void Stay() = 0;
    virtual void Exit() = 0;
};
