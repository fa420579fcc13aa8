// A program-wide instance of an interface (the Interaction layer, the desktop
// shell) that the program installs at start-up and a test installs for its
// scope, with a stand-in that does nothing until one is installed.
#pragma once

template <class Interface>
class InstalledInstance {
public:
    constexpr explicit InstalledInstance(Interface& standIn) : standIn_(&standIn), current_(&standIn) {}

    Interface& get() const { return *current_; }

    // Installs an instance (not owned; nullptr puts the stand-in back); returns
    // the previous one, nullptr when it was the stand-in.
    Interface* install(Interface* instance)
    {
        Interface* previous = current_ == standIn_ ? nullptr : current_;
        current_ = instance ? instance : standIn_;
        return previous;
    }

private:
    Interface* standIn_;
    Interface* current_;
};

// Installs an instance through `Install` for the life of a scope, and puts the
// previous one back at its end.
template <class Interface, Interface* (*Install)(Interface*)>
class ScopedInstall {
public:
    explicit ScopedInstall(Interface& instance) : previous_(Install(&instance)) {}
    ~ScopedInstall() { Install(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Interface* previous_;
};
