#pragma once
// Feedback kinds of the facade's impact and notification calls.
namespace IosTapticFeedback {

enum class ImpactFeedback : int { Light = 0, Medium = 1, Heavy = 2 };
enum class NotificationFeedback : int { Success = 0, Warning = 1, Error = 2 };

}  // namespace IosTapticFeedback
